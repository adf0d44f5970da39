#pragma once

#include "TolviMicDriver/Shared.h"

/// Takes samples out of the ring for the audio server, and keeps between 10 and 60 ms queued beyond the IO buffer.
/// After any gap it gives silence until those 10 ms have built up again.
struct tlmic_reader {
    bool primed;
    std::uint32_t seen_resets;
};

enum tlmic_pull { TLMIC_PULL_IDLE = 0, TLMIC_PULL_PRIMING = 1, TLMIC_PULL_FULL = 2, TLMIC_PULL_SHORT = 3 };

/// Also drops every queued sample. Not while a pull runs.
TLMIC_EXPORT void tlmic_reader_reset(tlmic_reader* reader, tlmic_shared* shared);
/// Always fills all of `out`. Takes no lock and allocates nothing.
TLMIC_EXPORT tlmic_pull tlmic_reader_pull(tlmic_reader* reader, tlmic_shared* shared, float* out, std::uint32_t frames,
                                          std::uint64_t nowNs);
