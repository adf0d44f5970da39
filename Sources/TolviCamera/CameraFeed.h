#pragma once

#include "TolviBase/Values/Bytes.h"

namespace tolvi {

/// One record of what the host writes to the camera sink.
struct CameraFeedFrame {
    static constexpr std::size_t headerBytes = 10;
    /// Of a record's length field.
    static constexpr std::size_t maxBytes = (1 << 20) + 64;

    bool keyframe = false;
    bool mirror = false; ///< Left to right, after the rotation.
    int rotation = 0;    ///< Clockwise quarter turns.
    std::uint16_t configId = 0;
    int width = 0;
    int height = 0;
    Bytes annexB; ///< One H.264 access unit.

    /// Keeps the low bits of what does not fit its field. Throws `tooLarge` only when the length does not.
    Bytes encoded() const;

    bool operator==(const CameraFeedFrame&) const = default;
};

enum class CameraFeedError { tooLarge, badVersion, badHeader };

/// Cuts bytes that come in pieces into records.
class CameraFeedReader {
public:
    void append(ByteView bytes) { buffer_.insert(buffer_.end(), bytes.begin(), bytes.end()); }
    /// Throws `CameraFeedError`, and again on every later call: there is no way back into the stream.
    std::vector<CameraFeedFrame> drain();

private:
    Bytes buffer_;
};

} // namespace tolvi
