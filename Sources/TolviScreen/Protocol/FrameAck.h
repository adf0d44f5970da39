#pragma once

#include "TolviScreen/Protocol/ScreenPacket.h"

namespace tolvi {

/// A receiver's answer to a frame that it has decoded.
struct FrameAck {
    static constexpr std::uint32_t unknownLatency = UINT32_MAX;

    std::uint32_t frameId = 0;
    std::uint32_t decodeUs = 0;
    std::uint32_t latencyUs = unknownLatency; ///< From capture to decoded picture.

    static std::optional<FrameAck> parse(ByteView payload) {
        if (payload.size() != ScreenProtocol::ackBytes) return std::nullopt;
        ByteReader reader(payload);
        return FrameAck{reader.get<std::uint32_t>(), reader.get<std::uint32_t>(), reader.get<std::uint32_t>()};
    }

    ScreenPacket packet() const {
        ByteWriter writer(ScreenProtocol::ackBytes);
        for (const std::uint32_t word : {frameId, decodeUs, latencyUs, 0U}) writer.put<std::uint32_t>(word);
        return ScreenPacket::of(ScreenPacketType::ack, writer.take());
    }

    bool operator==(const FrameAck&) const = default;
};

} // namespace tolvi
