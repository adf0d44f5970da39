#include "TolviCore/Options.h"

#include "TolviBase/Values/Collections.h"

namespace tolvi {

std::optional<Options> Options::parse(Arguments words, std::initializer_list<std::string_view> names) {
    if (words.size() % 2 != 0) return std::nullopt;
    Options options;
    for (std::size_t i = 0; i < words.size(); i += 2) {
        if (!isOneOf(words[i], names) || !options.values_.emplace(words[i], words[i + 1]).second) return std::nullopt;
    }
    return options;
}

std::optional<std::string> Options::operator[](std::string_view name) const {
    const auto found = values_.find(name);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

} // namespace tolvi
