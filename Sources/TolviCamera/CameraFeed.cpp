#include "TolviCamera/CameraFeed.h"

namespace tolvi {
namespace {

constexpr std::size_t lengthBytes = 4;
constexpr std::uint8_t version = 1;
constexpr std::uint8_t keyframeFlag = 1;
constexpr std::uint8_t mirrorFlag = 2;
constexpr std::uint8_t maxRotation = 3;

CameraFeedFrame parse(ByteView record) {
    ByteReader reader(record);
    if (reader.get<std::uint8_t>() != version) throw CameraFeedError::badVersion;
    const auto flags = reader.get<std::uint8_t>();
    const auto rotation = reader.get<std::uint8_t>();
    if (flags > (keyframeFlag | mirrorFlag) || rotation > maxRotation) throw CameraFeedError::badHeader;
    reader.take(1);
    return {.keyframe = (flags & keyframeFlag) != 0,
            .mirror = (flags & mirrorFlag) != 0,
            .rotation = rotation,
            .configId = reader.get<std::uint16_t>(),
            .width = reader.get<std::uint16_t>(),
            .height = reader.get<std::uint16_t>(),
            .annexB = toBytes(reader.rest())};
}

} // namespace

Bytes CameraFeedFrame::encoded() const {
    const std::size_t length = headerBytes + annexB.size();
    if (!std::in_range<std::uint32_t>(length)) throw CameraFeedError::tooLarge;
    return ByteWriter(lengthBytes + length)
        .put<std::uint32_t>(static_cast<std::uint32_t>(length))
        .put<std::uint8_t>(version)
        .put<std::uint8_t>((keyframe ? keyframeFlag : 0) | (mirror ? mirrorFlag : 0))
        .put<std::uint8_t>(rotation & maxRotation)
        .put<std::uint8_t>(0)
        .put<std::uint16_t>(configId)
        .put<std::uint16_t>(static_cast<std::uint16_t>(width))
        .put<std::uint16_t>(static_cast<std::uint16_t>(height))
        .append(annexB)
        .take();
}

std::vector<CameraFeedFrame> CameraFeedReader::drain() {
    std::vector<CameraFeedFrame> frames;
    std::size_t consumed = 0;
    for (ByteReader reader(buffer_); reader.remaining() >= lengthBytes;) {
        const std::size_t length = reader.get<std::uint32_t>();
        if (length < CameraFeedFrame::headerBytes || length > CameraFeedFrame::maxBytes)
            throw CameraFeedError::tooLarge;
        if (reader.remaining() < length) break;
        frames.push_back(parse(reader.take(length)));
        consumed += lengthBytes + length;
    }
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(consumed));
    return frames;
}

} // namespace tolvi
