#include "Support/FixtureWindow.h"
#include "TolviBase/Values/Text.h"
#include "TolviLinux/Input/SpareKeys.h"

#include <map>
#include <sstream>

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

Result type(const Desktop& desktop, const std::string& text, bool enter = false) {
    return desktop.helper({"type-text", Json::object({{"text", text}, {"enter", enter}}).text()});
}

/// The first symbol of each key code, or "" for none.
std::map<std::int64_t, std::string> plainSymbols(const Desktop& desktop) {
    std::map<std::int64_t, std::string> symbols;
    std::istringstream lines(desktop.output({"xmodmap", "-pke"}));
    // Lines such as "keycode  36 = Return NoSymbol Return".
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string keycode, equals, symbol;
        std::int64_t code = 0;
        words >> keycode >> code >> equals >> symbol;
        symbols[code] = symbol;
    }
    return symbols;
}

TEST(TypeTextVerb, TypesAnyTextExactlyAndLeavesTheKeymapAsItWas) {
    Desktop desktop;
    desktop.output({"setxkbmap", "de,ru"});
    FixtureWindow window(desktop);
    const Words readKeymap{"xkbcomp", "-w", "0", desktop.environment.at("DISPLAY"), "-"};
    const std::string keymap = desktop.output(readKeymap);

    std::u32string ideographs;
    for (char32_t scalar = 0x4E00; ideographs.size() < 500; ++scalar) ideographs += scalar;
    std::string expected;
    std::vector<Json> keys;
    for (const std::string& text :
         {std::string("Plain \"Zy\";\tok"), std::string("é É ñ @ 日本 😀\n"), Text::fromScalars(ideographs)}) {
        EXPECT_EQ(type(desktop, text), Result{});
        for (Json& key : window.drain("key")) keys.push_back(std::move(key));
        EXPECT_EQ(window.content("text"), expected += text);
    }
    desktop.output({"xdotool", "key", "Caps_Lock"});
    EXPECT_EQ(type(desktop, "aB é\n", true), Result{});
    for (Json& key : window.drain("key")) keys.push_back(std::move(key));
    EXPECT_EQ(window.content("text"), expected + "aB é\n\n");

    // An app may look a key code up again once the typing is over, as LibreOffice does: keys that it acts on came on
    // the layout's own key codes, even under Caps Lock, which changes neither Return nor space.
    const std::map<std::int64_t, std::string> layout = plainSymbols(desktop);
    for (const Json& key : keys) {
        const std::string name = key["key"].string().value();
        if (key["down"] != true || (name != "Return" && name != "Tab" && name != "space")) continue;
        EXPECT_EQ(layout.at(key["keycode"].wholeNumber().value()), name) << key["keycode"].wholeNumber().value();
    }
    EXPECT_EQ(desktop.output(readKeymap), keymap);
}

TEST(TypeTextVerb, TypesOnlyWhereItKnowsThatTextIsTaken) {
    Desktop desktop;
    const Result notATextField{5, "", "focused element unknown or not a text field\n"};
    EXPECT_EQ(type(desktop, "secret"), notATextField);

    FixtureWindow window(desktop, {"--focus", "password"});
    EXPECT_EQ(type(desktop, "secret"), (Result{4, "", "password field focused\n"}));
    window.focus("button");
    EXPECT_EQ(type(desktop, " "), notATextField);
    EXPECT_THAT(window.keys(), testing::IsEmpty());
    EXPECT_EQ(window.content("password"), "");
}

// An app may look a key code up again long after the key came, so a code must not take another symbol while a free one
// is left. The symbols are letters for short, and 0 is one that the layout types.
TEST(SpareKeyHistory, PutsASymbolBackOnItsCodeAndGivesAnotherOnlyTheCodeIdleLongest) {
    struct Batch {
        std::string symbols;
        std::vector<xcb_keycode_t> strokes;
    };
    const std::pair<const char*, std::vector<Batch>> cases[] = {
        {"one batch", {{{'a', 0, 'b', 'a'}, {10, 0, 11, 10}}}},
        {"codes run out", {{"abcd", {10, 11, 12}}, {"d", {10}}}},
        {"free codes first", {{"ab", {10, 11}}, {"ca", {12, 10}}, {"db", {10, 11}}}},
        {"idle longest", {{"abc", {10, 11, 12}}, {"d", {10}}, {"e", {11}}, {"b", {12}}, {"a", {10}}}},
    };
    const std::vector<xcb_keycode_t> keycodes{10, 11, 12};
    for (const auto& [name, batches] : cases) {
        SpareKeyHistory history;
        for (const Batch& batch : batches) {
            const std::vector<xcb_keysym_t> symbols(batch.symbols.begin(), batch.symbols.end());
            const SpareKeyHistory::Batch planned = history.plan(symbols, keycodes);
            EXPECT_EQ(planned.strokes, batch.strokes) << name << ": " << batch.symbols;
            // What the strokes type on the map assigned.
            std::vector<xcb_keysym_t> typed;
            for (const xcb_keycode_t keycode : planned.strokes) {
                const std::size_t index = std::ranges::find(keycodes, keycode) - keycodes.begin();
                typed.push_back(keycode ? planned.assigned.at(index) : 0);
            }
            EXPECT_EQ(typed, std::vector(symbols.begin(), symbols.begin() + typed.size())) << name;
        }
    }
}

} // namespace
} // namespace tolvi::test
