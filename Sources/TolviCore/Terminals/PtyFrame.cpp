#include "TolviCore/Terminals/PtyFrame.h"

namespace tolvi {
namespace {

constexpr std::size_t headerSize = 5;

} // namespace

PtyFrame PtyFrame::resize(TerminalSize size) {
    return {Kind::resize, ByteWriter().put<std::uint16_t>(size.columns).put<std::uint16_t>(size.rows).take()};
}

PtyFrame PtyFrame::exit(std::int32_t status) {
    return {Kind::exit, ByteWriter().put<std::int32_t>(status).take()};
}

std::optional<TerminalSize> PtyFrame::size() const {
    if (kind != Kind::resize || payload.size() != 4) return std::nullopt;
    ByteReader reader(payload);
    return TerminalSize{reader.get<std::uint16_t>(), reader.get<std::uint16_t>()};
}

Bytes PtyFrame::encoded() const {
    return ByteWriter(headerSize + payload.size())
        .put<std::uint8_t>(static_cast<std::uint8_t>(kind))
        .put<std::uint32_t>(static_cast<std::uint32_t>(payload.size()))
        .append(payload)
        .take();
}

void PtyFrameReader::feed(ByteView piece) {
    if (isBroken_) return;
    buffer_.erase(buffer_.begin(), buffer_.begin() + std::exchange(consumed_, 0));
    buffer_.insert(buffer_.end(), piece.begin(), piece.end());
}

std::optional<PtyFrame> PtyFrameReader::next() {
    ByteReader reader(ByteView(buffer_).subspan(consumed_));
    if (reader.remaining() < headerSize) return std::nullopt;
    const auto kind = static_cast<PtyFrame::Kind>(reader.get<std::uint8_t>());
    const auto length = reader.get<std::uint32_t>();
    isBroken_ = length > PtyFrame::maxPayload;
    if (isBroken_ || reader.remaining() < length) return std::nullopt;
    consumed_ += headerSize + length;
    return PtyFrame{kind, toBytes(reader.take(length))};
}

} // namespace tolvi
