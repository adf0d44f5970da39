#include "TolviListen/Protocol/ListenConfig.h"

#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Text.h"

namespace tolvi {
namespace {

constexpr std::uint32_t minSampleRate = 8000;
constexpr std::uint32_t maxSampleRate = 192000;
constexpr int maxFrameSamples = 4096;

} // namespace

std::string_view ListenCodecs::name(ListenCodec codec) {
    return codec == ListenCodec::pcm ? "pcm" : "aac-eld";
}

std::optional<ListenCodec> ListenCodecs::named(std::string_view name) {
    const std::string lower = Text::lowercased(name);
    if (lower == "pcm") return ListenCodec::pcm;
    if (isOneOf(lower, {"aac-eld", "aaceld", "eld"})) return ListenCodec::aacEld;
    return std::nullopt;
}

ListenConfig ListenConfig::parse(ByteView payload) {
    if (payload.size() < ListenProtocol::configFixedBytes) throw ListenProtocolError::malformed("config header");
    ByteReader reader(payload);
    const auto codec = static_cast<ListenCodec>(reader.get<std::uint8_t>());
    if (codec != ListenCodec::pcm && codec != ListenCodec::aacEld)
        throw ListenProtocolError::malformed("config header");

    const int channels = reader.get<std::uint8_t>();
    const auto sampleRate = reader.get<std::uint32_t>();
    const int frameSamples = reader.get<std::uint16_t>();
    const auto configId = reader.get<std::uint16_t>();
    const auto bitrate = reader.get<std::uint32_t>();
    const std::size_t ascLength = reader.get<std::uint16_t>();
    if (channels < 1 || channels > 2 || sampleRate < minSampleRate || sampleRate > maxSampleRate || frameSamples < 1 ||
        frameSamples > maxFrameSamples || reader.remaining() != ascLength) {
        throw ListenProtocolError::malformed("config fields");
    }
    if (codec == ListenCodec::aacEld && ascLength < minAscBytes) {
        throw ListenProtocolError::malformed("config needs an AudioSpecificConfig");
    }
    return {codec, channels, static_cast<int>(sampleRate), frameSamples, configId, bitrate, toBytes(reader.rest())};
}

Bytes ListenConfig::payload() const {
    const auto ascLength = clampedCast<std::uint16_t>(static_cast<double>(asc.size()));
    return ByteWriter(ListenProtocol::configFixedBytes + ascLength)
        .put<std::uint8_t>(static_cast<std::uint8_t>(codec))
        .put<std::uint8_t>(clampedCast<std::uint8_t>(channels))
        .put<std::uint32_t>(clampedCast<std::uint32_t>(sampleRate))
        .put<std::uint16_t>(clampedCast<std::uint16_t>(frameSamples))
        .put<std::uint16_t>(configId)
        .put<std::uint32_t>(clampedCast<std::uint32_t>(static_cast<double>(bitrate)))
        .put<std::uint16_t>(ascLength)
        .append(ByteView(asc).first(ascLength))
        .take();
}

} // namespace tolvi
