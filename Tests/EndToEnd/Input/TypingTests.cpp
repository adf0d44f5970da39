#include "Support/FixtureWindow.h"
#include "TolviBase/Values/Text.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

Result type(const Desktop& desktop, const std::string& text, bool enter = false) {
    return desktop.helper({"type-text", Json::object({{"text", text}, {"enter", enter}}).text()});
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
    for (const std::string& text :
         {std::string("Plain \"Zy\";\tok"), std::string("é É ñ @ 日本 😀\n"), Text::fromScalars(ideographs)}) {
        EXPECT_EQ(type(desktop, text), Result{});
        EXPECT_EQ(window.content("text"), expected += text);
    }

    desktop.output({"xdotool", "key", "Caps_Lock"});
    EXPECT_EQ(type(desktop, "aB é", true), Result{});
    EXPECT_EQ(window.content("text"), expected + "aB é\n");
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

} // namespace
} // namespace tolvi::test
