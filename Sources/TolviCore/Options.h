#pragma once

#include "TolviBase/Values/Arguments.h"

#include <initializer_list>
#include <map>
#include <optional>
#include <string_view>

namespace tolvi {

/// Words that come in pairs, such as "--cols 80".
class Options {
public:
    /// Nothing for a name that is not listed, that comes twice or that has no value.
    static std::optional<Options> parse(Arguments words, std::initializer_list<std::string_view> names);

    bool has(std::string_view name) const { return values_.contains(name); }
    std::optional<std::string> operator[](std::string_view name) const;

private:
    std::map<std::string, std::string, std::less<>> values_;
};

} // namespace tolvi
