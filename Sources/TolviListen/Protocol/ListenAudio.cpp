#include "TolviListen/Protocol/ListenAudio.h"

#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/PacketHeader.h"

namespace tolvi {

ListenAudio ListenAudio::parse(const ListenPacket& packet) {
    if (packet.type() != ListenPacketType::audio || packet.payload.size() < ListenProtocol::audioHeaderBytes) {
        throw ListenProtocolError::malformed("audio header");
    }
    ByteReader reader(packet.payload);
    ListenAudio audio{.seq = reader.get<std::uint32_t>(),
                      .captureUs = reader.get<std::uint64_t>(),
                      .configId = reader.get<std::uint16_t>(),
                      .samples = reader.get<std::uint16_t>(),
                      .discontinuity = (packet.flags & ListenPacket::discontinuityFlag) != 0,
                      .silent = (packet.flags & ListenPacket::silentFlag) != 0};
    if (!audio.silent) audio.data = toBytes(reader.rest());
    return audio;
}

namespace {

ByteWriter& putRecord(ByteWriter& writer, const ListenAudio& audio) {
    writer.put<std::uint32_t>(audio.seq)
        .put<std::uint64_t>(audio.captureUs)
        .put<std::uint16_t>(audio.configId)
        .put<std::uint16_t>(clampedCast<std::uint16_t>(audio.samples));
    if (!audio.silent) writer.append(audio.data);
    return writer;
}

std::size_t payloadSize(const ListenAudio& audio) {
    return ListenProtocol::audioHeaderBytes + (audio.silent ? 0 : audio.data.size());
}

std::uint8_t flagsOf(const ListenAudio& audio) {
    return static_cast<std::uint8_t>((audio.discontinuity ? ListenPacket::discontinuityFlag : 0) |
                                     (audio.silent ? ListenPacket::silentFlag : 0));
}

} // namespace

ListenPacket ListenAudio::packet() const {
    ByteWriter writer(payloadSize(*this));
    return ListenPacket::of(ListenPacketType::audio, putRecord(writer, *this).take(), flagsOf(*this));
}

Bytes ListenAudio::encoded() const {
    ByteWriter writer(PacketHeader::size + payloadSize(*this));
    PacketHeader::put(writer, static_cast<std::uint8_t>(ListenPacketType::audio), flagsOf(*this), payloadSize(*this));
    return putRecord(writer, *this).take();
}

} // namespace tolvi
