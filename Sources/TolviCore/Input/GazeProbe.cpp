#include "TolviCore/Input/GazeProbe.h"

#include "TolviBase/Values/Numbers.h"

namespace tolvi {
namespace {

std::optional<int> coordinate(std::string_view word) {
    constexpr std::size_t maxDigits = 6;
    const bool isNegative = word.starts_with('-');
    if (isNegative) word.remove_prefix(1);
    const auto magnitude = parseDigits<int>(word);
    if (word.size() > maxDigits || !magnitude || *magnitude > PointerTarget::limit) return std::nullopt;
    return isNegative ? -*magnitude : *magnitude;
}

} // namespace

double GazeIdle::clean(double seconds) {
    if (!(seconds >= 0 && seconds < ceiling)) return ceiling;
    return std::round(seconds * 1000) / 1000;
}

std::optional<GazeIdle> GazeIdle::fromJson(const Json& json) {
    const auto key = json["key"].number();
    const auto pointer = json["pointer"].number();
    const auto locked = json["locked"].boolean();
    const auto asleep = json["asleep"].boolean();
    if (!key || !pointer || !locked || !asleep) return std::nullopt;
    return GazeIdle{*key, *pointer, *locked, *asleep};
}

Json GazeIdle::toJson() const {
    return Json::object({{"key", key}, {"pointer", pointer}, {"locked", locked}, {"asleep", asleep}});
}

std::optional<PointerTarget> PointerTarget::parse(Arguments words) {
    if (words.size() != 2) return std::nullopt;
    const auto x = coordinate(words[0]);
    const auto y = coordinate(words[1]);
    if (!x || !y) return std::nullopt;
    return PointerTarget{*x, *y};
}

} // namespace tolvi
