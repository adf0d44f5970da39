#pragma once

#include "TolviBase/Values/Bytes.h"

#include <optional>

namespace tolvi {

struct TerminalSize {
    std::uint16_t columns = 0;
    std::uint16_t rows = 0;

    bool operator==(const TerminalSize&) const = default;
};

/// What passes between a terminal session and the host: a kind byte, a 32-bit length and the payload.
struct PtyFrame {
    /// A reader skips kinds that it does not know.
    enum class Kind : std::uint8_t {
        data = 0,
        resize = 1, ///< Columns and rows, 16 bits each.
        exit = 2,   ///< The program's status in 32 bits, as a shell reports it.
        hello = 3,  ///< The token of an attach ticket.
    };
    static constexpr std::size_t maxPayload = 1 << 20;

    Kind kind = Kind::data;
    Bytes payload;

    static PtyFrame resize(TerminalSize size);
    static PtyFrame exit(std::int32_t status);

    /// Nothing unless this is a well-formed resize.
    std::optional<TerminalSize> size() const;
    Bytes encoded() const;

    bool operator==(const PtyFrame&) const = default;
};

/// Finds the frames in bytes that come in pieces.
class PtyFrameReader {
public:
    void feed(ByteView piece);
    std::optional<PtyFrame> next();
    /// After a frame that announced too long a payload nothing more can be read.
    bool isBroken() const { return isBroken_; }

private:
    Bytes buffer_;
    std::size_t consumed_ = 0;
    bool isBroken_ = false;
};

} // namespace tolvi
