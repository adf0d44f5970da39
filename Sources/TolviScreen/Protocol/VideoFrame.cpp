#include "TolviScreen/Protocol/VideoFrame.h"

#include <algorithm>

namespace tolvi {
namespace {

constexpr std::size_t lengthBytes = 4;
constexpr auto frameType = static_cast<std::uint8_t>(ScreenPacketType::frame);

void putHeader(ByteWriter& writer, const VideoFrameHeader& header) {
    writer.put<std::uint32_t>(header.frameId).put<std::uint64_t>(header.captureUs);
    writer.put<std::uint32_t>(header.encodeUs).put<std::uint16_t>(header.configId).put<std::uint16_t>(0);
}

void putUnits(ByteWriter& writer, const NalUnitViews& units) {
    for (const ByteView unit : units) writer.put<std::uint32_t>(static_cast<std::uint32_t>(unit.size())).append(unit);
}

std::optional<VideoFrame> readFrame(std::uint8_t type, std::uint8_t flags, ByteView payload) {
    if (type != frameType || payload.size() <= ScreenProtocol::frameHeaderBytes) return std::nullopt;
    ByteReader reader(payload);
    VideoFrame frame;
    frame.frameId = reader.get<std::uint32_t>();
    frame.captureUs = reader.get<std::uint64_t>();
    frame.encodeUs = reader.get<std::uint32_t>();
    frame.configId = reader.get<std::uint16_t>();
    frame.keyframe = (flags & ScreenPacket::keyframeFlag) != 0;
    frame.discontinuity = (flags & ScreenPacket::discontinuityFlag) != 0;
    frame.data = toBytes(payload.subspan(ScreenProtocol::frameHeaderBytes));
    return frame;
}

} // namespace

std::uint8_t VideoFrameHeader::flags() const {
    return (keyframe ? ScreenPacket::keyframeFlag : 0) | (discontinuity ? ScreenPacket::discontinuityFlag : 0);
}

VideoFrame VideoFrame::parse(const ScreenPacket& packet) {
    auto frame = readFrame(packet.rawType, packet.flags, packet.payload);
    if (!frame) throw ScreenProtocolError::malformed("frame");
    return std::move(*frame);
}

std::optional<VideoFrame> VideoFrame::fromPacketBytes(ByteView bytes) {
    const auto header = PacketHeader::read(bytes);
    return header ? readFrame(header->type, header->flags, bytes.subspan(PacketHeader::size)) : std::nullopt;
}

std::optional<Bytes> VideoFrame::packetBytes(const VideoFrameHeader& header, const NalUnitViews& units) {
    std::size_t length = 0;
    for (const ByteView unit : units) length += lengthBytes + unit.size();
    if (length == 0 || length > maxDataBytes) return std::nullopt;
    length += ScreenProtocol::frameHeaderBytes;

    ByteWriter writer(PacketHeader::size + length);
    writer.put<std::uint8_t>(frameType).put<std::uint8_t>(header.flags());
    writer.put<std::uint32_t>(static_cast<std::uint32_t>(length));
    putHeader(writer, header);
    putUnits(writer, units);
    return writer.take();
}

ScreenPacket VideoFrame::packet() const {
    ByteWriter writer(ScreenProtocol::frameHeaderBytes + data.size());
    putHeader(writer, *this);
    return ScreenPacket::of(ScreenPacketType::frame, writer.append(data).take(), flags());
}

std::optional<NalUnitViews> NALUnits::split(ByteView data) {
    NalUnitViews units;
    for (ByteReader reader(data); reader.remaining() > 0;) {
        if (reader.remaining() < lengthBytes) return std::nullopt;
        const std::size_t length = reader.get<std::uint32_t>();
        if (length == 0 || length > reader.remaining()) return std::nullopt;
        units.push_back(reader.take(length));
    }
    return units;
}

Bytes NALUnits::join(const NalUnitViews& units) {
    ByteWriter writer;
    putUnits(writer, units);
    return writer.take();
}

std::uint8_t NALUnits::type(ByteView unit, VideoCodec codec) {
    if (unit.empty()) return 0;
    return codec == VideoCodec::h264 ? unit[0] & 0x1F : unit[0] >> 1 & 0x3F;
}

bool NALUnits::isKeyframe(ByteView data, VideoCodec codec) {
    constexpr int h264Idr = 5;
    constexpr int hevcFirstRandomAccess = 16;
    constexpr int hevcLastRandomAccess = 21;
    return std::ranges::any_of(split(data).value_or(NalUnitViews{}), [&](ByteView unit) {
        const int kind = type(unit, codec);
        if (codec == VideoCodec::h264) return kind == h264Idr;
        return kind >= hevcFirstRandomAccess && kind <= hevcLastRandomAccess;
    });
}

} // namespace tolvi
