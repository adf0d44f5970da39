#pragma once

// The three datagrams between the host and the microphone; docs/verbs/camera.md has their layouts. An encoder gives the
// length that it wrote, or 0, with nothing written, when the buffer or the arguments will not do.

#include "TolviMicDriver/Export.h"

#include <cstddef>
#include <cstdint>

#include <sys/socket.h>

inline constexpr std::uint16_t TLMIC_PORT = 47831;
inline constexpr std::uint32_t TLMIC_SAMPLE_RATE = 48000;
inline constexpr std::size_t TLMIC_MAX_SAMPLES = 960;
inline constexpr std::size_t TLMIC_AUDIO_HEADER_BYTES = 12;
inline constexpr std::size_t TLMIC_MAX_BYTES = TLMIC_AUDIO_HEADER_BYTES + 2 * TLMIC_MAX_SAMPLES;
inline constexpr std::size_t TLMIC_PROBE_BYTES = 8;
inline constexpr std::size_t TLMIC_REPLY_BYTES = 16;
inline constexpr std::uint8_t TLMIC_FLAG_RESET = 0x02;

enum tlmic_kind { TLMIC_REJECTED = 0, TLMIC_AUDIO = 1, TLMIC_PROBE = 2 };

struct tlmic_audio {
    std::uint8_t flags;
    std::uint16_t seq;
    std::uint16_t count;
    const std::uint8_t* samples; ///< Inside the datagram: 16 bits each, little-endian, not aligned.
};

/// `out` may be null.
TLMIC_EXPORT tlmic_kind tlmic_parse(const std::uint8_t* data, std::size_t length, tlmic_audio* out);
/// All of 127.0.0.0/8, also when mapped into IPv6, and ::1.
TLMIC_EXPORT bool tlmic_is_loopback(const sockaddr* address, socklen_t length);
TLMIC_EXPORT std::size_t tlmic_encode_reply(std::uint8_t* buffer, std::size_t capacity, std::uint8_t reading,
                                            std::uint32_t underruns, std::uint32_t datagrams);

// The sender's side, which the plug-in itself does not use.

TLMIC_EXPORT std::size_t tlmic_encode_audio(std::uint8_t* buffer, std::size_t capacity, std::uint16_t seq,
                                            std::uint8_t flags, const std::int16_t* samples, std::size_t count);
TLMIC_EXPORT std::size_t tlmic_encode_probe(std::uint8_t* buffer, std::size_t capacity);
/// Any of the results may be null.
TLMIC_EXPORT bool tlmic_parse_reply(const std::uint8_t* data, std::size_t length, std::uint8_t* reading,
                                    std::uint32_t* underruns, std::uint32_t* datagrams);
