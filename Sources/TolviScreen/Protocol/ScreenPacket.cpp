#include "TolviScreen/Protocol/ScreenPacket.h"

namespace tolvi {

ScreenProtocolError ScreenProtocolError::tooLarge(std::size_t declaredLength) {
    return {"packet of " + std::to_string(declaredLength) + " bytes", declaredLength};
}

ScreenPacket ScreenPacket::of(ScreenPacketType type, Bytes payload, std::uint8_t flags) {
    return {static_cast<std::uint8_t>(type), flags, std::move(payload)};
}

std::optional<ScreenPacket> ScreenPacket::json(ScreenPacketType type, const Json& object) try {
    const std::string text = object.text();
    if (!object.fields() || text.size() > ScreenProtocol::maxJSON) return std::nullopt;
    return of(type, toBytes(text));
} catch (const Json::EncodingError&) {
    return std::nullopt;
}

ScreenPacket ScreenPacket::bye(std::string_view reason, std::optional<std::string_view> message) {
    return json(ScreenPacketType::bye, Json::object({{"reason", reason}, {"message", message}}))
        .value_or(of(ScreenPacketType::bye, toBytes(R"({"reason":"error"})")));
}

std::optional<ScreenPacketType> ScreenPacket::type() const {
    const auto named = static_cast<ScreenPacketType>(rawType);
    if (named < ScreenPacketType::hello || named > ScreenPacketType::snapshot) return std::nullopt;
    return named;
}

std::optional<Json> ScreenPacket::object() const {
    if (payload.size() > ScreenProtocol::maxJSON) return std::nullopt;
    return Json::parseObject(asText(payload));
}

void ScreenPacketReader::append(ByteView bytes) {
    compact();
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::optional<ScreenPacket> ScreenPacketReader::next() {
    const ByteView unread = ByteView(buffer_).subspan(cursor_);
    const auto header = PacketHeader::read(unread);
    if (header && header->length > maxPayload_) throw ScreenProtocolError::tooLarge(header->length);
    if (!header || unread.size() - PacketHeader::size < header->length) {
        compact();
        return std::nullopt;
    }
    ScreenPacket packet{header->type, header->flags, toBytes(unread.subspan(PacketHeader::size, header->length))};
    cursor_ += PacketHeader::size + header->length;
    if (buffered() == 0) compact();
    return packet;
}

std::vector<ScreenPacket> ScreenPacketReader::drain() {
    std::vector<ScreenPacket> packets;
    while (auto packet = next()) packets.push_back(std::move(*packet));
    return packets;
}

void ScreenPacketReader::compact() {
    if (buffered() > 0 && cursor_ < compactAfter) return;
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(cursor_));
    cursor_ = 0;
}

} // namespace tolvi
