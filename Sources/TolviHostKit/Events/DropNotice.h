#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvi {

/// A file that a phone sent to this computer.
struct DropNotice {
    static constexpr std::array<std::string_view, 5> kinds{"image", "video", "audio", "pdf", "file"};
    static constexpr std::array<std::string_view, 6> devices{"iphone", "ipad",  "android",
                                                             "tablet", "phone", "computer"};

    std::string id;
    std::optional<std::string> name;
    std::string kind;
    std::int64_t size = 0;
    std::string device;
    bool canOpen = false;

    /// 24 lower-case hexadecimal digits.
    static bool isID(std::string_view text);

    bool operator==(const DropNotice&) const = default;
};

} // namespace tolvi
