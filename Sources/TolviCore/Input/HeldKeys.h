#pragma once

#include "TolviCore/Input/KeyPhase.h"

namespace tolvi {

/// The hot keys that are down, each with the press that was posted for it, so that the release matches even if the
/// layout has changed since.
class HeldKeys {
public:
    /// The same for any order of the modifiers, and for a game's form of the hot key.
    static std::string id(const Hotkey& hotkey);

    bool isEmpty() const { return entries_.empty(); }
    /// Oldest first, each once.
    HotkeyModifiers modifiers() const;

    /// A second press replaces the first, and is the most recent.
    void pressed(const Hotkey& hotkey, KeyPress press);
    std::optional<KeyPress> take(const Hotkey& hotkey);
    std::optional<KeyPress> takeLast();
    /// Most recent first.
    std::vector<KeyPress> takeAll();

private:
    struct Entry {
        std::string id;
        KeyPress press;
    };
    std::vector<Entry> entries_;
};

} // namespace tolvi
