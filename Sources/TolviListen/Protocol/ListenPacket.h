#pragma once

#include "TolviBase/Values/Json.h"
#include "TolviBase/Values/PacketHeader.h"

namespace tolvi {

namespace ListenProtocol {
inline constexpr std::string_view name = "tolvi-audio-v1";
inline constexpr int version = 1;
inline constexpr std::size_t headerBytes = PacketHeader::size;
inline constexpr std::size_t maxPayload = 65536;
inline constexpr std::size_t maxJSON = 4096;
inline constexpr std::size_t audioHeaderBytes = 16;
inline constexpr std::size_t configFixedBytes = 16;
inline constexpr int sampleRate = 48000;
inline constexpr int frameMs = 10;
inline constexpr int frameSamples = 480; ///< For each channel.
} // namespace ListenProtocol

enum class ListenPacketType : std::uint8_t { hello = 1, welcome = 2, config = 3, audio = 4, control = 6, bye = 8 };

class ListenProtocolError : public std::runtime_error {
public:
    static ListenProtocolError tooLarge(std::size_t declaredLength);
    static ListenProtocolError malformed(const std::string& reason) { return {reason, std::nullopt}; }

    /// Present for `tooLarge`. For `malformed`, `what()` is the reason.
    std::optional<std::size_t> declaredLength() const { return declaredLength_; }

private:
    ListenProtocolError(const std::string& text, std::optional<std::size_t> declaredLength)
        : std::runtime_error(text), declaredLength_(declaredLength) {}

    std::optional<std::size_t> declaredLength_;
};

/// A packet of the sound, microphone or camera stream.
struct ListenPacket {
    static constexpr std::uint8_t discontinuityFlag = 1;
    static constexpr std::uint8_t silentFlag = 2;

    std::uint8_t rawType = 0; ///< As received, also when it names no type.
    std::uint8_t flags = 0;
    Bytes payload;

    static ListenPacket of(ListenPacketType type, Bytes payload, std::uint8_t flags = 0);
    /// Nothing for a value that is no object, cannot be written, or is longer than `maxJSON`.
    static std::optional<ListenPacket> json(ListenPacketType type, const Json& object);
    static std::optional<ListenPacket> control(const Json& object) { return json(ListenPacketType::control, object); }
    static ListenPacket bye(std::string_view reason, std::optional<std::string_view> message = std::nullopt);

    std::optional<ListenPacketType> type() const;
    /// Nothing unless the payload is a JSON object of at most `maxJSON` bytes.
    std::optional<Json> object() const;
    Bytes encoded() const { return PacketHeader::frame(rawType, flags, payload); }

    bool operator==(const ListenPacket&) const = default;
};

/// Cuts bytes that come in pieces into packets.
class ListenPacketReader {
public:
    explicit ListenPacketReader(std::size_t maxPayload = ListenProtocol::maxPayload) : maxPayload_(maxPayload) {}

    void append(ByteView bytes);
    /// Throws `tooLarge` at a header above the ceiling, and again on every later call.
    std::optional<ListenPacket> next();
    /// When it throws, the packets before the bad header are lost.
    std::vector<ListenPacket> drain();

    std::size_t buffered() const { return buffer_.size() - consumed_; }

private:
    Bytes buffer_;
    std::size_t consumed_ = 0;
    std::size_t maxPayload_;
};

} // namespace tolvi
