#include "TolviLinux/Input/XTypist.h"

#include "TolviBase/Values/Text.h"
#include "TolviLinux/Input/AccessibleFocus.h"
#include "TolviLinux/Input/SpareKeys.h"
#include "TolviLinux/Input/XPing.h"

#include <algorithm>

#include <xkbcommon/xkbcommon-keysyms.h>

namespace tolvi {
namespace {

/// Line ends are Return. Other control characters would act as keys and not as text, so they are left out.
std::vector<xcb_keysym_t> symbolsOf(std::string_view text) {
    constexpr xcb_keysym_t unicodeSymbol = 0x01000000;
    std::vector<xcb_keysym_t> symbols;
    for (const char32_t scalar : Text::toScalars(Text::replaced(text, "\r\n", "\n"))) {
        if (scalar == '\n' || scalar == '\r') symbols.push_back(XKB_KEY_Return);
        if (scalar == '\t') symbols.push_back(XKB_KEY_Tab);
        if (scalar < 0x20 || (scalar >= 0x7F && scalar < 0xA0)) continue;
        symbols.push_back(scalar < 0x100 ? scalar : unicodeSymbol | scalar);
    }
    return symbols;
}

/// A character with a part beyond the Basic Multilingual Plane, such as an emoji, which may be a sequence.
bool isWide(std::string_view character) {
    return std::ranges::any_of(Text::toScalars(character), [](char32_t scalar) { return scalar > 0xFFFF; });
}

struct Run {
    std::string text;
    bool isWide = false;
};

/// The text cut where it passes between wide characters and others.
std::vector<Run> runsOf(std::string_view text) {
    std::vector<Run> runs;
    for (const std::string_view character : Text::characters(text)) {
        const bool wide = isWide(character);
        if (runs.empty() || runs.back().isWide != wide) runs.push_back({.isWide = wide});
        runs.back().text += character;
    }
    return runs;
}

} // namespace

bool XTypist::type(std::string_view text) {
    const std::vector<Run> runs = runsOf(text);
    if (std::ranges::none_of(runs, &Run::isWide) || !focus_.insertsWideCharacters()) return typeOnKeys(text);
    for (const Run& run : runs) {
        if (injector_.isTypingCut()) return false;
        if (run.isWide) {
            // The caret is read from the app, which must have taken the keys before.
            awaitActiveWindow(injector_.isTypingCut());
            const auto insertion = focus_.insertAtCaret(run.text);
            if (insertion == AccessibleFocus::Insertion::refused) return false;
            if (insertion == AccessibleFocus::Insertion::inserted) continue;
        }
        if (!typeOnKeys(run.text)) return false;
    }
    return true;
}

bool XTypist::typeOnKeys(std::string_view text) {
    if (injector_.isTypingCut()) return false;
    const std::vector<xcb_keysym_t> symbols = symbolsOf(text);
    if (const auto strokes = strokesOnLayout(symbols)) return strike(*strokes);
    return typeOnSpareKeys(symbols);
}

std::optional<std::vector<XTypist::Stroke>> XTypist::strokesOnLayout(const std::vector<xcb_keysym_t>& symbols) {
    const auto keymap = keymap_.current();
    // The user's own Shift or Caps Lock would change what those keys type.
    if (!keymap || (injector_.state() & (XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK))) return std::nullopt;
    std::vector<Stroke> strokes;
    for (const xcb_keysym_t symbol : symbols) {
        const auto plain = keymap->keyFor(symbol, false);
        const auto keycode = plain ? plain : keymap->keyFor(symbol, true);
        if (!keycode) return std::nullopt;
        strokes.push_back({*keycode, !plain});
    }
    return strokes;
}

bool XTypist::typeOnSpareKeys(const std::vector<xcb_keysym_t>& symbols) {
    SpareKeys spare(injector_.connection());
    for (auto next = symbols.begin(); next != symbols.end();) {
        if (injector_.isTypingCut()) return false;
        std::vector<xcb_keysym_t> assigned;
        std::vector<Stroke> strokes;
        for (; next != symbols.end(); ++next) {
            const std::size_t index = std::ranges::find(assigned, *next) - assigned.begin();
            if (index == spare.keycodes().size()) break;
            if (index == assigned.size()) assigned.push_back(*next);
            strokes.push_back({spare.keycodes()[index]});
        }
        if (!spare.assign(assigned) || !strike(strokes)) return false;
        // A client looks a key up when it gets to the event, so the map must last until then.
        awaitActiveWindow(injector_.isTypingCut());
    }
    return true;
}

bool XTypist::strike(const std::vector<Stroke>& strokes) {
    return injector_.inject([&] {
        for (auto run = strokes.begin(); run != strokes.end();) {
            const bool shift = run->shift;
            injector_.underModifiers(shift ? XCB_MOD_MASK_SHIFT : 0, [&] {
                for (; run != strokes.end() && run->shift == shift; ++run) {
                    injector_.key(run->keycode, true);
                    injector_.key(run->keycode, false);
                }
            });
        }
    });
}

} // namespace tolvi
