#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tolvi {

/// Gives the text to show for a dotted key, which is the English one when there is no translation.
using Translator = std::function<std::string(std::string_view key, std::string_view english)>;

struct ConsentText {
    std::string title;
    std::string body;

    bool operator==(const ConsentText&) const = default;
};

} // namespace tolvi
