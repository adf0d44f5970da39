#include "TolviCore/Apps/AppTarget.h"

#include "TolviBase/Values/Text.h"
#include "TolviCore/Args.h"

#include <algorithm>

namespace tolvi {
namespace {

constexpr std::size_t maxAppIdLength = 1024;
constexpr std::size_t maxStartLength = 20;

bool hasLengthUpTo(std::string_view text, std::size_t limit) {
    return !text.empty() && Text::characterCount(text) <= limit;
}

} // namespace

std::optional<AppTarget> TargetRequest::parse(Arguments words) {
    if (words.size() != 2 && words.size() != 3) return std::nullopt;
    const auto pid = Args::pid(words[0]);
    const std::string appId = Text::trimmedOfBlanks(words[1]);
    if (!pid || !hasLengthUpTo(appId, maxAppIdLength) || Text::hasLineBreak(appId)) return std::nullopt;
    if (words.size() == 2) return AppTarget{*pid, appId};
    if (!hasLengthUpTo(words[2], maxStartLength) || !Text::isNumeric(words[2])) return std::nullopt;
    return AppTarget{*pid, appId, words[2]};
}

// The same as a request to quit, with stricter characters.
std::optional<AppTarget> AppTarget::parse(Arguments words) {
    if (words.size() != 3) return std::nullopt;
    auto target = TargetRequest::parse(words[2] == "-" ? words.first(2) : words);
    if (!target || std::ranges::any_of(target->appId, Ascii::isControl)) return std::nullopt;
    if (!std::ranges::all_of(target->started.value_or(""), Ascii::isDigit)) return std::nullopt;
    return target;
}

} // namespace tolvi
