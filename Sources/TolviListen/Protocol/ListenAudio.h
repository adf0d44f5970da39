#pragma once

#include "TolviListen/Protocol/ListenPacket.h"

namespace tolvi {

/// One encoded frame of the sound or microphone stream.
struct ListenAudio {
    std::uint32_t seq = 0;
    std::uint64_t captureUs = 0; ///< Of its first sample, on the sender's clock.
    std::uint16_t configId = 0;
    int samples = 0;            ///< For each channel.
    bool discontinuity = false; ///< Sound before it was lost or skipped.
    bool silent = false;        ///< Then `data` is neither written nor read.
    Bytes data;

    /// Throws `malformed`.
    static ListenAudio parse(const ListenPacket& packet);
    ListenPacket packet() const;
    /// `packet().encoded()`, made in one piece.
    Bytes encoded() const;

    bool operator==(const ListenAudio&) const = default;
};

} // namespace tolvi
