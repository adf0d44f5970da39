#include "TolviCore/Args.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Text.h"

namespace tolvi::Args {

std::optional<std::string_view> first(Arguments words) {
    if (words.empty()) return std::nullopt;
    return words.front();
}

std::optional<std::int32_t> pid(std::optional<std::string_view> word) {
    const auto value = parseDigits<std::int32_t>(word.value_or(""));
    return value == 0 ? std::nullopt : value;
}

std::optional<Path> appPath(std::optional<std::string_view> word) {
    if (!word || !word->ends_with(".app") || !Files::isFolder(*word)) return std::nullopt;
    return *word;
}

std::optional<Path> absolutePath(std::optional<std::string_view> word) {
    if (!word || !word->starts_with('/') || std::ranges::any_of(*word, Ascii::isControl)) return std::nullopt;
    if (contains(Text::split(*word, '/'), "..")) return std::nullopt;
    return *word;
}

} // namespace tolvi::Args
