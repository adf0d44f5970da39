#include "TolviCore/Input/HeldKeys.h"

#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Text.h"

namespace tolvi {

std::string HeldKeys::id(const Hotkey& hotkey) {
    std::vector<std::string_view> words;
    for (const HotkeyModifier modifier : hotkey.modifiers) words.push_back(rawValue(modifier));
    std::ranges::sort(words);
    words.push_back(hotkey.key);
    return Text::joined(words, "+");
}

HotkeyModifiers HeldKeys::modifiers() const {
    HotkeyModifiers all;
    for (const Entry& entry : entries_) {
        for (const HotkeyModifier modifier : entry.press.modifiers) {
            if (!contains(all, modifier)) all.push_back(modifier);
        }
    }
    return all;
}

void HeldKeys::pressed(const Hotkey& hotkey, KeyPress press) {
    take(hotkey);
    entries_.push_back({id(hotkey), std::move(press)});
}

std::optional<KeyPress> HeldKeys::take(const Hotkey& hotkey) {
    const auto entry = std::ranges::find(entries_, id(hotkey), &Entry::id);
    if (entry == entries_.end()) return std::nullopt;
    KeyPress press = std::move(entry->press);
    entries_.erase(entry);
    return press;
}

std::optional<KeyPress> HeldKeys::takeLast() {
    if (entries_.empty()) return std::nullopt;
    KeyPress press = std::move(entries_.back().press);
    entries_.pop_back();
    return press;
}

std::vector<KeyPress> HeldKeys::takeAll() {
    std::vector<KeyPress> presses;
    while (auto press = takeLast()) presses.push_back(std::move(*press));
    return presses;
}

} // namespace tolvi
