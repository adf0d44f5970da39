#include "TolviLinux/Input/XTypist.h"

#include "TolviBase/Values/Text.h"
#include "TolviLinux/Input/SpareKeys.h"
#include "TolviLinux/Input/XPing.h"
#include "TolviLinux/Privacy/AccessibleFocus.h"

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
    const std::vector<std::optional<Stroke>> onLayout = strokesOnLayout(symbols);
    if (std::ranges::all_of(onLayout, [](const auto& stroke) { return stroke.has_value(); })) {
        std::vector<Stroke> strokes;
        strokes.reserve(onLayout.size());
        for (const auto& stroke : onLayout) strokes.push_back(*stroke);
        return strike(strokes);
    }
    return typeOnSpareKeys(symbols, onLayout);
}

std::vector<std::optional<XTypist::Stroke>> XTypist::strokesOnLayout(const std::vector<xcb_keysym_t>& symbols) {
    std::vector<std::optional<Stroke>> strokes(symbols.size());
    const auto keymap = keymap_.current();
    if (!keymap) return strokes;
    // The user's own Shift or Caps Lock would change what most keys type, but not one that has the same symbol at both
    // levels, such as Return.
    const bool isUnshifted = !(injector_.state() & (XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK));
    for (std::size_t index = 0; index < symbols.size(); ++index) {
        const auto plain = keymap->keyFor(symbols[index], false);
        if (!isUnshifted) {
            if (plain && keymap->symbol(*plain, true) == symbols[index]) strokes[index] = Stroke{*plain};
            continue;
        }
        const auto keycode = plain ? plain : keymap->keyFor(symbols[index], true);
        if (keycode) strokes[index] = Stroke{*keycode, !plain};
    }
    return strokes;
}

// What the layout types goes on its own keys, so that fewer symbols need spare codes, and Return and Tab, which an app
// may act on as keys, never do.
bool XTypist::typeOnSpareKeys(const std::vector<xcb_keysym_t>& symbols,
                              const std::vector<std::optional<Stroke>>& onLayout) {
    std::vector<xcb_keysym_t> needed;
    for (std::size_t index = 0; index < symbols.size(); ++index) needed.push_back(onLayout[index] ? 0 : symbols[index]);
    SpareKeys spare(injector_.connection());
    for (std::size_t next = 0; next < symbols.size();) {
        if (injector_.isTypingCut()) return false;
        const SpareKeyHistory::Batch batch = history_.plan(std::span(needed).subspan(next), spare.keycodes());
        if (batch.strokes.empty() || !spare.assign(batch.assigned)) return false;
        std::vector<Stroke> strokes;
        for (const xcb_keycode_t keycode : batch.strokes) {
            strokes.push_back(keycode ? Stroke{keycode} : *onLayout[next]);
            ++next;
        }
        if (!strike(strokes)) return false;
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
