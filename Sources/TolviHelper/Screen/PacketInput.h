#pragma once

#include "TolviBase/System/FileDescriptor.h"
#include "TolviScreen/Protocol/ScreenPacket.h"

namespace tolvi {

/// Hands each packet of a descriptor to `handle` until the input ends. False when it was a corrupt header that did.
template <class Handle>
bool readPackets(int descriptor, std::size_t maxPayload, Handle handle) {
    ScreenPacketReader reader(maxPayload);
    Bytes chunk(65536);
    while (const std::size_t count = readSome(descriptor, chunk)) {
        reader.append(ByteView(chunk).first(count));
        std::vector<ScreenPacket> packets;
        try {
            packets = reader.drain();
        } catch (const ScreenProtocolError&) {
            return false;
        }
        for (const ScreenPacket& packet : packets) handle(packet);
    }
    return true;
}

} // namespace tolvi
