#include "Support/FixtureWindow.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(HotkeyVerb, ChecksItsWordsBeforeItNeedsADisplay) {
    const Sandbox sandbox;
    EXPECT_EQ(sandbox.helper({"hotkey", R"(["a"])"}), (Result{2, "", "bad hotkey\n"}));
    EXPECT_EQ(sandbox.helper({"hotkey", R"(["cmd","a"])"}), (Result{3, "", "no X display that takes XTest input\n"}));
}

TEST(HotkeyVerb, PressesModifiersThenTheKeyAndReleasesInReverse) {
    Desktop desktop;
    FixtureWindow window(desktop);

    EXPECT_EQ(desktop.helper({"hotkey", R"(["cmd","shift","t"])"}), Result{});
    EXPECT_THAT(window.keys(), ElementsAre("+Control_L", "+Shift_L", "+T", "-T", "-Shift_L", "-Control_L"));

    // Command and Control are one key here.
    EXPECT_EQ(desktop.helper({"hotkey", R"(["cmd","ctrl","fn","f5"])"}), Result{});
    EXPECT_THAT(window.keys(), ElementsAre("+Control_L", "+F5", "-F5", "-Control_L"));
    EXPECT_THAT(desktop.keysDown(), IsEmpty());
}

TEST(HotkeyVerb, FollowsTheUsersLayout) {
    Desktop desktop;
    desktop.output({"setxkbmap", "de", "-option", "ctrl:swapcaps"});
    FixtureWindow window(desktop);

    EXPECT_EQ(desktop.helper({"hotkey", R"(["cmd",";"])"}), Result{});
    EXPECT_THAT(window.keys(),
                ElementsAre("+Control_L", "+Shift_L", "+semicolon", "-semicolon", "-Shift_L", "-Control_L"));
    EXPECT_EQ(desktop.helper({"hotkey", R"(["z"])", "game"}), Result{});
    EXPECT_THAT(window.keys(), ElementsAre("+z", "-z"));

    // AltGr's level, which Alt does not reach. AltGr is pressed around each event, as other modifiers are.
    for (const auto& [key, name] : {std::pair("[", "bracketleft"), std::pair("]", "bracketright")}) {
        EXPECT_EQ(desktop.helper({"hotkey", Json(Json::Array{"cmd", key}).text()}), Result{});
        EXPECT_THAT(window.keys(),
                    ElementsAre("+Control_L", "+ISO_Level3_Shift", std::string("+") + name, "-ISO_Level3_Shift",
                                "+ISO_Level3_Shift", std::string("-") + name, "-ISO_Level3_Shift", "-Control_L"));
    }
    EXPECT_THAT(desktop.keysDown(), IsEmpty());
}

} // namespace
} // namespace tolvi::test
