#pragma once

#include "TolviMicDriver/Datagrams.h"

#include <array>
#include <atomic>

inline constexpr std::uint32_t TLMIC_RING_SAMPLES = TLMIC_SAMPLE_RATE;

/// One second of samples between one writing and one reading thread, neither of which ever waits. Each side stores only
/// its own position, and does so after it is done with the slots.
struct tlmic_ring {
    std::atomic<std::uint64_t> write_pos;
    std::atomic<std::uint64_t> read_pos;
    std::array<std::int16_t, TLMIC_RING_SAMPLES> samples;
};

static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

/// Null when memory is short.
TLMIC_EXPORT tlmic_ring* tlmic_ring_create();
TLMIC_EXPORT void tlmic_ring_destroy(tlmic_ring* ring);
TLMIC_EXPORT std::uint32_t tlmic_ring_available(const tlmic_ring* ring);

// Each gives the number of samples that it moved.

/// What does not fit is dropped: queued samples are never overwritten.
TLMIC_EXPORT std::uint32_t tlmic_ring_write(tlmic_ring* ring, const std::int16_t* samples, std::uint32_t count);
TLMIC_EXPORT std::uint32_t tlmic_ring_read(tlmic_ring* ring, float* out, std::uint32_t count);
TLMIC_EXPORT std::uint32_t tlmic_ring_skip(tlmic_ring* ring, std::uint32_t count);
