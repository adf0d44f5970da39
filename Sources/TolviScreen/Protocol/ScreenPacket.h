#pragma once

#include "TolviBase/Values/Json.h"
#include "TolviBase/Values/PacketHeader.h"

namespace tolvi {

namespace ScreenProtocol {
inline constexpr std::string_view name = "tolvi-screen-v1";
inline constexpr int version = 1;
inline constexpr std::size_t headerBytes = PacketHeader::size;
inline constexpr std::size_t maxPayload = 4 << 20;
inline constexpr std::size_t maxJSON = 16384;
inline constexpr std::size_t inputRecordBytes = 20;
inline constexpr std::size_t maxInputRecords = 64;
inline constexpr std::size_t ackBytes = 16;
inline constexpr std::size_t frameHeaderBytes = 20;
} // namespace ScreenProtocol

enum class ScreenPacketType : std::uint8_t { hello = 1, welcome, config, frame, input, control, ack, bye, snapshot };

class ScreenProtocolError : public std::runtime_error {
public:
    static ScreenProtocolError tooLarge(std::size_t declaredLength);
    static ScreenProtocolError malformed(const std::string& reason) { return {reason, std::nullopt}; }

    /// Present for `tooLarge`. For `malformed`, `what()` is the reason.
    std::optional<std::size_t> declaredLength() const { return declaredLength_; }

private:
    ScreenProtocolError(const std::string& text, std::optional<std::size_t> declaredLength)
        : std::runtime_error(text), declaredLength_(declaredLength) {}

    std::optional<std::size_t> declaredLength_;
};

struct ScreenPacket {
    static constexpr std::uint8_t keyframeFlag = 1;
    static constexpr std::uint8_t discontinuityFlag = 2;

    std::uint8_t rawType = 0; ///< As received, also when it names no type.
    std::uint8_t flags = 0;
    Bytes payload;

    static ScreenPacket of(ScreenPacketType type, Bytes payload, std::uint8_t flags = 0);
    /// Nothing for a value that is no object, cannot be written, or is longer than `maxJSON`.
    static std::optional<ScreenPacket> json(ScreenPacketType type, const Json& object);
    static std::optional<ScreenPacket> control(const Json& object) { return json(ScreenPacketType::control, object); }
    static ScreenPacket bye(std::string_view reason, std::optional<std::string_view> message = std::nullopt);

    std::optional<ScreenPacketType> type() const;
    /// Nothing unless the payload is a JSON object of at most `maxJSON` bytes.
    std::optional<Json> object() const;
    Bytes encoded() const { return PacketHeader::frame(rawType, flags, payload); }

    bool operator==(const ScreenPacket&) const = default;
};

/// Cuts bytes that come in pieces into packets.
class ScreenPacketReader {
public:
    /// Unread bytes are moved to the front only after this many before them were consumed.
    static constexpr std::size_t compactAfter = 65536;

    explicit ScreenPacketReader(std::size_t maxPayload = ScreenProtocol::maxPayload) : maxPayload_(maxPayload) {}

    void append(ByteView bytes);
    /// Throws `tooLarge` at a header above the ceiling, and again on every later call.
    std::optional<ScreenPacket> next();
    /// When it throws, the packets before the bad header are lost.
    std::vector<ScreenPacket> drain();

    std::size_t buffered() const { return buffer_.size() - cursor_; }
    std::size_t held() const { return buffer_.size(); }

private:
    void compact();

    Bytes buffer_;
    std::size_t cursor_ = 0;
    std::size_t maxPayload_;
};

} // namespace tolvi
