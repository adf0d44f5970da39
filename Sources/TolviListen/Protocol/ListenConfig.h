#pragma once

#include "TolviListen/Protocol/ListenPacket.h"

namespace tolvi {

enum class ListenCodec : std::uint8_t { pcm = 1, aacEld = 2 };

namespace ListenCodecs {
std::string_view name(ListenCodec codec);
/// In any case, and by the short names too.
std::optional<ListenCodec> named(std::string_view name);
} // namespace ListenCodecs

/// Says how to decode the audio records that carry its id.
struct ListenConfig {
    static constexpr std::int64_t defaultAacBitrate = 128000;
    static constexpr std::size_t minAscBytes = 2;

    ListenCodec codec = ListenCodec::pcm;
    int channels = 2;
    int sampleRate = ListenProtocol::sampleRate;
    int frameSamples = ListenProtocol::frameSamples;
    std::uint16_t configId = 0;
    std::int64_t bitrate = codec == ListenCodec::aacEld ? defaultAacBitrate : std::int64_t{sampleRate} * channels * 16;
    Bytes asc; ///< The MPEG-4 AudioSpecificConfig.

    /// Throws `malformed`.
    static ListenConfig parse(ByteView payload);
    /// A value that does not fit its field is clamped.
    Bytes payload() const;
    ListenPacket packet() const { return ListenPacket::of(ListenPacketType::config, payload()); }

    bool operator==(const ListenConfig&) const = default;
};

} // namespace tolvi
