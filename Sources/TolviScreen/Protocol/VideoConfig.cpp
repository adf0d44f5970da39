#include "TolviScreen/Protocol/VideoConfig.h"

#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Text.h"

#include <fmt/core.h>

namespace tolvi {
namespace {

constexpr std::size_t fixedBytes = 9;
constexpr std::size_t maxSetsRead = 8;

std::uint16_t clamped16(std::int64_t value) {
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(value, 0, UINT16_MAX));
}

void expect(bool condition, const std::string& reason) {
    if (!condition) throw ScreenProtocolError::malformed(reason);
}

} // namespace

std::string_view codecName(VideoCodec codec) {
    return codec == VideoCodec::hevc ? "hevc" : "h264";
}

std::optional<VideoCodec> codecNamed(std::string_view name) {
    const std::string word = Text::lowercased(name);
    if (isOneOf(word, {"h264", "avc"})) return VideoCodec::h264;
    if (isOneOf(word, {"hevc", "h265"})) return VideoCodec::hevc;
    return std::nullopt;
}

VideoConfig VideoConfig::parse(ByteView payload) {
    expect(payload.size() >= fixedBytes, "config header");
    ByteReader reader(payload);
    VideoConfig config;
    config.codec = static_cast<VideoCodec>(reader.get<std::uint8_t>());
    expect(config.codec == VideoCodec::h264 || config.codec == VideoCodec::hevc, "config header");
    reader.take(1);
    config.width = reader.get<std::uint16_t>();
    config.height = reader.get<std::uint16_t>();
    config.configId = reader.get<std::uint16_t>();
    const std::size_t count = reader.get<std::uint8_t>();
    expect(count > 0 && count <= maxSetsRead && config.width > 0 && config.height > 0, "config counts");

    while (config.parameterSets.size() < count) {
        expect(reader.remaining() >= 2, "config set length");
        const std::size_t length = reader.get<std::uint16_t>();
        expect(length > 0 && length <= reader.remaining(), "config set");
        config.parameterSets.push_back(toBytes(reader.take(length)));
    }
    const std::size_t needed = config.codec == VideoCodec::hevc ? 3 : 2;
    expect(count >= needed, fmt::format("config needs {} parameter sets", needed));
    return config;
}

Bytes VideoConfig::payload() const {
    const auto count = static_cast<std::uint8_t>(std::min<std::size_t>(parameterSets.size(), UINT8_MAX));
    ByteWriter writer;
    writer.put<std::uint8_t>(static_cast<std::uint8_t>(codec)).put<std::uint8_t>(0);
    writer.put<std::uint16_t>(clamped16(width)).put<std::uint16_t>(clamped16(height));
    writer.put<std::uint16_t>(configId).put<std::uint8_t>(count);
    for (const Bytes& set : std::span(parameterSets).first(count)) {
        const std::uint16_t length = clamped16(std::ssize(set));
        writer.put<std::uint16_t>(length).append(ByteView(set).first(length));
    }
    return writer.take();
}

} // namespace tolvi
