#pragma once

#include "TolviBase/System/FileDescriptor.h"
#include "TolviListen/Protocol/ListenPacket.h"

namespace tolvi {

/// Hands over the packets of each read of standard input, until its end or a header that is too large.
template <class Handle>
void readListenPackets(Handle handle) try {
    ListenPacketReader reader;
    Bytes chunk(ListenProtocol::maxPayload);
    while (const std::size_t count = readSome(standardInput, chunk)) {
        reader.append(ByteView(chunk).first(count));
        handle(reader.drain());
    }
} catch (const ListenProtocolError&) {
    // The start of the next packet cannot be found again.
}

} // namespace tolvi
