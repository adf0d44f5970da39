#include "TolviListen/Camera/CameraRecords.h"

#include "TolviBase/Values/Numbers.h"
#include "TolviListen/Camera/CameraNal.h"

namespace tolvi {
namespace {

using namespace CameraProtocol;

constexpr int quarterTurn = 90;
constexpr int maxTurns = 3;
constexpr std::uint8_t minUnits = 2;
constexpr std::uint8_t maxUnits = 8;
constexpr std::size_t frameConfigIdOffset = 16;
constexpr std::uint32_t noLatency = 0xFFFFFFFF;

/// The rest of a configuration: its count of units, each after its length in two bytes.
std::optional<NalUnitViews> readUnits(ByteReader reader) {
    NalUnitViews units(reader.get<std::uint8_t>());
    if (units.size() < minUnits || units.size() > maxUnits) return std::nullopt;
    for (ByteView& unit : units) {
        const std::size_t length = reader.remaining() < 2 ? 0 : reader.get<std::uint16_t>();
        if (length == 0 || length > reader.remaining()) return std::nullopt;
        unit = reader.take(length);
    }
    if (reader.remaining() != 0) return std::nullopt;
    return units;
}

template <class T>
T fitting(std::integral auto value) {
    if (!std::in_range<T>(value)) throw ListenProtocolError::malformed("config fields");
    return static_cast<T>(value);
}

template <class T>
std::optional<T> frameField(const ListenPacket& packet, std::size_t offset) {
    if (packet.rawType != frame || packet.payload.size() < frameHeaderBytes) return std::nullopt;
    return ByteReader(ByteView(packet.payload).subspan(offset)).get<T>();
}

} // namespace

std::optional<CameraConfig> CameraConfig::parse(ByteView payload) {
    ByteReader reader(payload);
    if (payload.size() < configFixedBytes || reader.get<std::uint8_t>() != codecH264) return std::nullopt;
    const auto flags = reader.get<std::uint8_t>();
    CameraConfig result{.width = reader.get<std::uint16_t>(),
                        .height = reader.get<std::uint16_t>(),
                        .configId = reader.get<std::uint16_t>(),
                        .fps = reader.get<std::uint8_t>(),
                        .rotation = reader.get<std::uint8_t>() * quarterTurn,
                        .mirror = (flags & configMirror) != 0,
                        .front = (flags & configFront) != 0};
    const auto units = readUnits(reader);
    if (!units || flags > (configMirror | configFront) || result.rotation > maxTurns * quarterTurn) return std::nullopt;
    result.sps = toBytes((*units)[0]);
    result.pps = toBytes((*units)[1]);
    if (CameraNal::type(result.sps) != CameraNal::sps || CameraNal::type(result.pps) != CameraNal::pps)
        return std::nullopt;
    return result;
}

Bytes CameraConfig::payload() const {
    ByteWriter writer;
    writer.put<std::uint8_t>(codecH264).put<std::uint8_t>((mirror ? configMirror : 0) | (front ? configFront : 0));
    writer.put<std::uint16_t>(clampedCast<std::uint16_t>(width)).put<std::uint16_t>(clampedCast<std::uint16_t>(height));
    writer.put<std::uint16_t>(configId).put<std::uint8_t>(clampedCast<std::uint8_t>(fps));
    writer.put<std::uint8_t>(fitting<std::uint8_t>(rotation / quarterTurn)).put<std::uint8_t>(minUnits);
    for (const Bytes* set : {&sps, &pps}) writer.put<std::uint16_t>(fitting<std::uint16_t>(set->size())).append(*set);
    return writer.take();
}

ListenPacket CameraFrame::packet(std::uint32_t frameId, std::uint64_t captureUs, std::uint32_t encodeUs,
                                 std::uint16_t configId, ByteView avcc, bool keyframe, bool discontinuity) {
    ByteWriter writer(frameHeaderBytes + avcc.size());
    writer.put<std::uint32_t>(frameId).put<std::uint64_t>(captureUs).put<std::uint32_t>(encodeUs);
    writer.put<std::uint16_t>(configId).put<std::uint16_t>(0).append(avcc);
    const int flags = (keyframe ? keyframeFlag : 0) | (discontinuity ? discontinuityFlag : 0);
    return {frame, static_cast<std::uint8_t>(flags), writer.take()};
}

std::optional<std::uint32_t> CameraFrame::frameId(const ListenPacket& packet) {
    return frameField<std::uint32_t>(packet, 0);
}

std::optional<std::uint16_t> CameraFrame::configId(const ListenPacket& packet) {
    return frameField<std::uint16_t>(packet, frameConfigIdOffset);
}

std::optional<CameraAck> CameraAck::parse(ByteView payload) {
    if (payload.size() != ackBytes) return std::nullopt;
    ByteReader reader(payload);
    CameraAck result{reader.get<std::uint32_t>(), reader.get<std::uint32_t>(), reader.get<std::uint32_t>()};
    if (result.latencyUs == noLatency) result.latencyUs.reset();
    return result;
}

Bytes CameraAck::payload() const {
    ByteWriter writer(ackBytes);
    for (const std::uint32_t field : {frameId, decodeUs, latencyUs.value_or(noLatency), 0U})
        writer.put<std::uint32_t>(field);
    return writer.take();
}

} // namespace tolvi
