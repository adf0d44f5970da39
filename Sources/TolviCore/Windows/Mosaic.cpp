#include "TolviCore/Windows/Mosaic.h"

#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Text.h"
#include "TolviCore/Input/Hotkey.h"

namespace tolvi {
namespace {

constexpr std::size_t maxChordLength = 40;
constexpr std::size_t maxArguments = 16;
constexpr std::size_t minModifiers = 2;

constexpr std::string_view ids[] = {"grid", "columns", "rows",  "side",      "left",     "right",  "up",
                                    "down", "focus",   "pause", "terminals", "browsers", "finder", "frontApp"};

struct ModifierName {
    std::string_view name;
    MosaicHotkey::Modifier mask;
    EventFlags flag;
};
constexpr ModifierName modifierNames[] = {{"cmd", MosaicHotkey::cmd, EventFlag::command},
                                          {"shift", MosaicHotkey::shift, EventFlag::shift},
                                          {"alt", MosaicHotkey::alt, EventFlag::option},
                                          {"ctrl", MosaicHotkey::ctrl, EventFlag::control}};

/// Letters, digits and a few named keys, at their US positions.
std::optional<KeyCode> keyCodeOf(std::string_view name) {
    if (name == "return") return Hotkey::ansiKeyCode("enter");
    const bool isAllowed = (name.size() == 1 && Ascii::isAlphanumeric(name[0])) ||
                           isOneOf(name, {"tab", "space", "left", "right", "down", "up"});
    return isAllowed ? Hotkey::ansiKeyCode(name) : std::nullopt;
}

} // namespace

std::optional<MosaicHotkey> MosaicHotkey::parse(std::string_view word) {
    word.remove_prefix(std::min(word.find_first_not_of('='), word.size()));
    const std::size_t equals = word.find('=');
    if (equals == word.npos || !contains(ids, word.substr(0, equals))) return std::nullopt;
    if (Text::characterCount(word.substr(equals + 1)) > maxChordLength) return std::nullopt;

    const std::string chord = Text::lowercased(word.substr(equals + 1));
    std::vector<std::string_view> names = Text::split(chord, '+');
    std::erase(names, "");
    const auto keyCode = names.size() > minModifiers ? keyCodeOf(names.back()) : std::nullopt;
    if (!keyCode) return std::nullopt;
    names.pop_back();

    MosaicHotkey hotkey{std::string(word.substr(0, equals)), *keyCode};
    for (const std::string_view name : names) {
        const auto* modifier = std::ranges::find(modifierNames, name, &ModifierName::name);
        if (modifier == std::end(modifierNames) || (hotkey.modifiers & modifier->mask)) return std::nullopt;
        hotkey.modifiers |= modifier->mask;
    }
    return hotkey;
}

std::vector<MosaicHotkey> MosaicHotkey::parseAll(Arguments words) {
    std::vector<MosaicHotkey> accepted;
    for (const std::string& word : words.first(std::min(words.size(), maxArguments))) {
        const auto hotkey = parse(word);
        const auto clashes = [&](const MosaicHotkey& other) {
            return other.id == hotkey->id || (other.keyCode == hotkey->keyCode && other.modifiers == hotkey->modifiers);
        };
        if (hotkey && std::ranges::none_of(accepted, clashes)) accepted.push_back(*hotkey);
    }
    return accepted;
}

GlobalHotkeys::Chord MosaicHotkey::chord() const {
    EventFlags flags = 0;
    for (const ModifierName& modifier : modifierNames) {
        if (modifiers & modifier.mask) flags |= modifier.flag;
    }
    return {keyCode, flags};
}

Json MosaicEvent::toJson() const {
    return Json::object({{"type", type}, {"id", id}, {"on", on}});
}

} // namespace tolvi
