#pragma once

#include "TolviBase/Values/Bytes.h"

#include <optional>

namespace tolvi {

/// The six bytes before every packet of the screen, sound, microphone and camera streams. Types and size limits are
/// each protocol's own.
struct PacketHeader {
    static constexpr std::size_t size = 6;

    std::uint8_t type = 0;
    std::uint8_t flags = 0;
    std::uint32_t length = 0;

    /// Nothing until six bytes have arrived.
    static std::optional<PacketHeader> read(ByteView bytes) {
        if (bytes.size() < size) return std::nullopt;
        ByteReader reader(bytes);
        return PacketHeader{reader.get<std::uint8_t>(), reader.get<std::uint8_t>(), reader.get<std::uint32_t>()};
    }

    /// The header of a packet whose payload of `length` bytes is written after it.
    static ByteWriter& put(ByteWriter& writer, std::uint8_t type, std::uint8_t flags, std::size_t length) {
        return writer.put<std::uint8_t>(type).put<std::uint8_t>(flags).put<std::uint32_t>(
            static_cast<std::uint32_t>(length));
    }

    /// A whole packet: header, then payload.
    static Bytes frame(std::uint8_t type, std::uint8_t flags, ByteView payload) {
        ByteWriter writer(size + payload.size());
        return put(writer, type, flags, payload.size()).append(payload).take();
    }
};

} // namespace tolvi
