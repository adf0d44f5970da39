#pragma once

#include "TolviListen/Protocol/ListenPacket.h"

#include <array>

namespace tolvi {

/// The phone's microphone on its way to the host, in the packets and audio records of the sound stream.
namespace MicProtocol {
inline constexpr std::string_view name = "tolvi-mic-v1";
inline constexpr int version = 1;
inline constexpr int frameMs = 10;
inline constexpr std::array rates{48000, 16000};
inline constexpr std::array<std::string_view, 2> codecNames{"pcm", "mulaw"};
inline constexpr int captureRate = 48000;
} // namespace MicProtocol

enum class MicCodec : std::uint8_t { pcm = 1, mulaw = 3 };

namespace MicCodecs {
inline constexpr std::array all{MicCodec::pcm, MicCodec::mulaw};

std::string_view name(MicCodec codec);
/// In any case, and by µ-law's other names too.
std::optional<MicCodec> named(std::string_view name);
std::optional<MicCodec> withRawValue(std::uint8_t value);
std::int64_t frameBytes(MicCodec codec, std::int64_t samples);
} // namespace MicCodecs

struct MicConfig {
    MicCodec codec = MicCodec::pcm;
    int sampleRate = MicProtocol::captureRate;
    std::uint16_t configId = 0;

    int frameSamples() const { return sampleRate / (1000 / MicProtocol::frameMs); }
    std::int64_t bitrate() const { return 8 * MicCodecs::frameBytes(codec, sampleRate); }
    std::int64_t frameBytes() const { return MicCodecs::frameBytes(codec, frameSamples()); }

    static std::optional<MicConfig> parse(ByteView payload);
    /// Throws `malformed` for a rate that the record cannot hold.
    Bytes payload() const;
    ListenPacket packet() const { return ListenPacket::of(ListenPacketType::config, payload()); }

    /// The packet states `frameSamples()`, however many samples are given.
    ListenPacket audio(std::uint32_t seq, std::uint64_t captureUs, std::span<const std::int16_t> samples,
                       bool discontinuity, bool silent) const;

    bool operator==(const MicConfig&) const = default;
};

} // namespace tolvi
