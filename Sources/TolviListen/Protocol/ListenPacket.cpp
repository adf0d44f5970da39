#include "TolviListen/Protocol/ListenPacket.h"

namespace tolvi {

ListenProtocolError ListenProtocolError::tooLarge(std::size_t declaredLength) {
    return {"packet of " + std::to_string(declaredLength) + " bytes", declaredLength};
}

ListenPacket ListenPacket::of(ListenPacketType type, Bytes payload, std::uint8_t flags) {
    return {static_cast<std::uint8_t>(type), flags, std::move(payload)};
}

std::optional<ListenPacket> ListenPacket::json(ListenPacketType type, const Json& object) try {
    const std::string text = object.text();
    if (!object.fields() || text.size() > ListenProtocol::maxJSON) return std::nullopt;
    return of(type, toBytes(text));
} catch (const Json::EncodingError&) {
    return std::nullopt;
}

ListenPacket ListenPacket::bye(std::string_view reason, std::optional<std::string_view> message) {
    return json(ListenPacketType::bye, Json::object({{"reason", reason}, {"message", message}}))
        .value_or(of(ListenPacketType::bye, toBytes(R"({"reason":"protocol"})")));
}

std::optional<ListenPacketType> ListenPacket::type() const {
    using enum ListenPacketType;
    for (const ListenPacketType known : {hello, welcome, config, audio, control, bye}) {
        if (rawType == static_cast<std::uint8_t>(known)) return known;
    }
    return std::nullopt;
}

std::optional<Json> ListenPacket::object() const {
    if (payload.size() > ListenProtocol::maxJSON) return std::nullopt;
    return Json::parseObject(asText(payload));
}

void ListenPacketReader::append(ByteView bytes) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(std::exchange(consumed_, 0)));
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::optional<ListenPacket> ListenPacketReader::next() {
    const ByteView unread = ByteView(buffer_).subspan(consumed_);
    const auto header = PacketHeader::read(unread);
    if (!header) return std::nullopt;
    if (header->length > maxPayload_) throw ListenProtocolError::tooLarge(header->length);
    if (unread.size() - PacketHeader::size < header->length) return std::nullopt;
    consumed_ += PacketHeader::size + header->length;
    return ListenPacket{header->type, header->flags, toBytes(unread.subspan(PacketHeader::size, header->length))};
}

std::vector<ListenPacket> ListenPacketReader::drain() {
    std::vector<ListenPacket> packets;
    while (auto packet = next()) packets.push_back(std::move(*packet));
    return packets;
}

} // namespace tolvi
