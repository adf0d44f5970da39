#include "TolviListen/Protocol/ListenAudio.h"

#include "TolviBase/Values/Numbers.h"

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

ListenPacket ListenAudio::packet() const {
    ByteWriter writer(ListenProtocol::audioHeaderBytes + data.size());
    writer.put<std::uint32_t>(seq).put<std::uint64_t>(captureUs).put<std::uint16_t>(configId).put<std::uint16_t>(
        clampedCast<std::uint16_t>(samples));
    if (!silent) writer.append(data);
    const int flags = (discontinuity ? ListenPacket::discontinuityFlag : 0) | (silent ? ListenPacket::silentFlag : 0);
    return ListenPacket::of(ListenPacketType::audio, writer.take(), static_cast<std::uint8_t>(flags));
}

} // namespace tolvi
