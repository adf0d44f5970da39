#pragma once

#include "TolviMicDriver/Ring.h"

/// All that passes between the thread that receives datagrams and the audio server's threads.
struct tlmic_shared {
    tlmic_ring ring;

    // Written by the receiving thread.
    std::atomic<std::uint64_t> last_audio_ns; ///< In host time; 0 while there is no live audio.
    std::atomic<std::uint64_t> reset_pos;     ///< The ring's `write_pos` at the last reset.
    std::atomic<std::uint32_t> resets;
    std::atomic<std::uint32_t> datagrams;

    // Written by the audio server's threads.
    std::atomic<std::uint32_t> underruns;
    std::atomic<std::uint8_t> reading;
};

/// Null when memory is short.
TLMIC_EXPORT tlmic_shared* tlmic_shared_create();
TLMIC_EXPORT void tlmic_shared_destroy(tlmic_shared* shared);
TLMIC_EXPORT tlmic_ring* tlmic_shared_ring(tlmic_shared* shared);

TLMIC_EXPORT void tlmic_shared_set_reading(tlmic_shared* shared, std::uint8_t value);
TLMIC_EXPORT std::uint8_t tlmic_shared_reading(const tlmic_shared* shared);
TLMIC_EXPORT std::uint32_t tlmic_shared_datagrams(const tlmic_shared* shared);
TLMIC_EXPORT std::uint32_t tlmic_shared_underruns(const tlmic_shared* shared);

/// Applies one datagram. Gives the length of the reply to send, 0 for none.
TLMIC_EXPORT std::size_t tlmic_shared_handle(tlmic_shared* shared, const std::uint8_t* data, std::size_t length,
                                             std::uint64_t nowNs, std::uint8_t* reply, std::size_t replyCapacity);
