#pragma once

#include "Support/Sandbox.h"

#include <array>

namespace tolvi::test {

/// A picture file, as ffmpeg decodes it.
class Picture {
public:
    using Color = std::array<int, 3>; ///< Red, green, blue.

    Picture(const Sandbox& sandbox, ByteView file);
    /// From a reply's Base64 text.
    static Picture fromReply(const Sandbox& sandbox, const Json& text);

    /// As "png,128,128".
    const std::string& format() const { return format_; }
    /// The part of all pixels that have about this colour.
    double share(Color color) const;

private:
    std::string format_;
    std::string pixels_;
};

} // namespace tolvi::test
