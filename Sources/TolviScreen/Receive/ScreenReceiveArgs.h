#pragma once

#include "TolviBase/Values/Arguments.h"

#include <optional>

namespace tolvi {

/// The options of `screen-receive`.
struct ScreenReceiveArgs {
    bool ack = true;

    static std::optional<ScreenReceiveArgs> parse(Arguments words) {
        if (words.empty()) return ScreenReceiveArgs{};
        if (words.size() != 2 || words[0] != "--ack" || (words[1] != "1" && words[1] != "0")) return std::nullopt;
        return ScreenReceiveArgs{words[1] == "1"};
    }

    bool operator==(const ScreenReceiveArgs&) const = default;
};

} // namespace tolvi
