#include "TolviCore/Input/Hotkey.h"

#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Json.h"
#include "TolviBase/Values/Text.h"

namespace tolvi {
namespace {

constexpr std::size_t maxJsonBytes = 256;

struct ModifierRow {
    HotkeyModifier modifier;
    std::string_view word;
    std::string_view otherWord;
    KeyCode code;
    EventFlags flag;
};

constexpr ModifierRow modifierTable[] = {
    {HotkeyModifier::cmd, "cmd", "win", 55, EventFlag::command},
    {HotkeyModifier::ctrl, "ctrl", "ctrl", 59, EventFlag::control},
    {HotkeyModifier::alt, "alt", "option", 58, EventFlag::option},
    {HotkeyModifier::shift, "shift", "shift", 56, EventFlag::shift},
    {HotkeyModifier::fn, "fn", "fn", 63, EventFlag::function},
};

const ModifierRow& row(HotkeyModifier modifier) {
    return *std::ranges::find(modifierTable, modifier, &ModifierRow::modifier);
}

struct KeyRow {
    std::string_view name;
    KeyCode code;
};

// clang-format off
constexpr KeyRow keyTable[] = {
    {"a", 0}, {"b", 11}, {"c", 8}, {"d", 2}, {"e", 14}, {"f", 3}, {"g", 5}, {"h", 4}, {"i", 34}, {"j", 38},
    {"k", 40}, {"l", 37}, {"m", 46}, {"n", 45}, {"o", 31}, {"p", 35}, {"q", 12}, {"r", 15}, {"s", 1}, {"t", 17},
    {"u", 32}, {"v", 9}, {"w", 13}, {"x", 7}, {"y", 16}, {"z", 6},

    {"0", 29}, {"1", 18}, {"2", 19}, {"3", 20}, {"4", 21}, {"5", 23}, {"6", 22}, {"7", 26}, {"8", 28}, {"9", 25},

    {"-", 27}, {"=", 24}, {"[", 33}, {"]", 30}, {"\\", 42}, {";", 41}, {"'", 39}, {",", 43}, {".", 47}, {"/", 44},
    {"`", 50},

    {"space", 49}, {"enter", 36}, {"tab", 48}, {"backspace", 51}, {"escape", 53}, {"delete", 117}, {"home", 115},
    {"end", 119}, {"pageup", 116}, {"pagedown", 121}, {"left", 123}, {"right", 124}, {"down", 125}, {"up", 126},

    {"f1", 122}, {"f2", 120}, {"f3", 99}, {"f4", 118}, {"f5", 96}, {"f6", 97}, {"f7", 98}, {"f8", 100}, {"f9", 101},
    {"f10", 109}, {"f11", 103}, {"f12", 111}, {"f13", 105}, {"f14", 107}, {"f15", 113}, {"f16", 106}, {"f17", 64},
    {"f18", 79}, {"f19", 80}, {"f20", 90},
};
// clang-format on

/// Nothing when a word is no modifier, or names one twice.
std::optional<HotkeyModifiers> parseModifiers(Arguments words) {
    HotkeyModifiers modifiers;
    for (const std::string& word : words) {
        const auto modifier = parseHotkeyModifier(word);
        if (!modifier || contains(modifiers, *modifier)) return std::nullopt;
        modifiers.push_back(*modifier);
    }
    return modifiers;
}

/// Such a press is typing, which has to pass the password-field checks of `type-text`.
bool typesText(const Hotkey& hotkey) {
    return (hotkey.typesCharacter() || hotkey.key == "space") &&
           without(hotkey.modifiers, {HotkeyModifier::shift}).empty();
}

} // namespace

std::optional<HotkeyModifier> parseHotkeyModifier(std::string_view word) {
    for (const ModifierRow& candidate : modifierTable) {
        if (word == candidate.word || word == candidate.otherWord) return candidate.modifier;
    }
    return std::nullopt;
}

std::string_view rawValue(HotkeyModifier modifier) {
    return row(modifier).word;
}

KeyCode keyCode(HotkeyModifier modifier) {
    return row(modifier).code;
}

EventFlags eventFlags(const HotkeyModifiers& modifiers) {
    EventFlags flags = 0;
    for (const HotkeyModifier modifier : modifiers) flags |= row(modifier).flag;
    return flags;
}

HotkeyModifiers without(HotkeyModifiers modifiers, const HotkeyModifiers& others) {
    std::erase_if(modifiers, [&](HotkeyModifier modifier) { return contains(others, modifier); });
    return modifiers;
}

std::optional<Hotkey> Hotkey::parse(Arguments arguments) {
    const bool game = arguments.size() == 2 && arguments[1] == gameFlag;
    if (arguments.size() != 1 && !game) return std::nullopt;
    return parseJson(arguments[0], game);
}

std::optional<Hotkey> Hotkey::parseJson(std::string_view json, bool game) {
    if (json.size() > maxJsonBytes) return std::nullopt;
    auto words = Json::parse(json).value_or(nullptr).strings();
    if (!words) return std::nullopt;
    return parseWords(std::move(*words), game);
}

std::optional<Hotkey> Hotkey::parseWords(Words words, bool game) {
    if (words.empty() || words.size() > maxModifiers + 1) return std::nullopt;
    for (std::string& word : words) word = Text::lowercased(word);

    if (const auto only = parseModifiers(words)) {
        if (!game || contains(*only, HotkeyModifier::fn)) return std::nullopt;
        return Hotkey{*only, "", true};
    }

    const auto modifiers = parseModifiers(Arguments(words).first(words.size() - 1));
    if (!modifiers || !ansiKeyCode(words.back())) return std::nullopt;
    Hotkey hotkey{*modifiers, words.back(), game};
    if (!game && typesText(hotkey)) return std::nullopt;
    return hotkey;
}

std::optional<KeyCode> Hotkey::ansiKeyCode(std::string_view name) {
    const auto* found = std::ranges::find(keyTable, name, &KeyRow::name);
    if (found == std::end(keyTable)) return std::nullopt;
    return found->code;
}

HotkeyModifiers Hotkey::pressModifiers(const HotkeyModifiers& layoutExtra) const {
    if (game && modifiers.empty()) return {};
    HotkeyModifiers all = modifiers;
    all.insert(all.end(), layoutExtra.begin(), layoutExtra.end());
    return all;
}

} // namespace tolvi
