#include "TolviCore/Input/KeyPhase.h"
#include "TolviCore/Input/LayoutKeySearch.h"

#include <gtest/gtest.h>

namespace tolvi::test {
namespace {

using enum HotkeyModifier;

TEST(Hotkey, ReadsShortcutsAndGameKeys) {
    const std::pair<Words, Hotkey> cases[] = {
        {{R"(["CMD","shift","T"])"}, {{cmd, shift}, "t"}},
        {{R"(["win","option","ctrl","shift","f1"])"}, {{cmd, alt, ctrl, shift}, "f1"}},
        {{R"(["escape"])"}, {{}, "escape"}},
        {{R"(["fn","a"])"}, {{fn}, "a"}},
        {{R"(["space"])", "game"}, {{}, "space", true}},
        {{R"(["shift","ctrl"])", "game"}, {{shift, ctrl}, "", true}},
    };
    for (const auto& [words, hotkey] : cases) EXPECT_EQ(Hotkey::parse(words), hotkey) << words[0];
}

TEST(Hotkey, RefusesTypingAndMalformedRequests) {
    const Words cases[] = {
        {},
        {R"(["a"])"},
        {R"(["shift","1"])"},
        {R"(["space"])"},
        {R"(["cmd"])"},
        {R"(["fn"])", "game"},
        {R"(["alt","option"])", "game"},
        {R"(["cmd","win","a"])"},
        {R"(["cmd","alt","ctrl","shift","fn","a"])"},
        {R"(["cmd","f21"])"},
        {R"(["cmd",1])"},
        {"[]"},
        {R"(["up"])", "Game"},
        {R"(["up"])" + std::string(251, ' ')},
    };
    for (const Words& words : cases) EXPECT_EQ(Hotkey::parse(words), std::nullopt) << testing::PrintToString(words);
}

TEST(KeyPhase, AModifiersOwnPressCarriesItAndItsReleaseDoesNot) {
    const std::vector<KeyStep> expected{{55, true, {cmd}},         {56, true, {cmd, shift}}, {17, true, {cmd, shift}},
                                        {17, false, {cmd, shift}}, {56, false, {cmd}},       {55, false, {}}};
    EXPECT_EQ(steps(KeyPhase::tap, {{cmd, shift}, 17}, {}), expected);
}

TEST(KeyPhase, LeavesModifiersThatOthersHoldAlone) {
    EXPECT_EQ(steps(KeyPhase::down, {{cmd}, 8}, {cmd}), (std::vector<KeyStep>{{8, true, {cmd}}}));
    EXPECT_EQ(steps(KeyPhase::up, {{cmd, alt}, std::nullopt}, {cmd}), (std::vector<KeyStep>{{58, false, {cmd}}}));
}

TEST(LayoutKeySearch, PrefersStatesThatNeedNoFurtherModifier) {
    const auto find = [](std::string_view character, const HotkeyModifiers& modifiers) {
        return LayoutKeySearch::find(character, modifiers, 128, [](KeyCode code, LayoutState state) -> std::string {
            if (code == 26 && state.shift && !state.option) return "/";
            if (code == 40 && state.option && !state.shift) return "/";
            return code == 3 ? "A" : "";
        });
    };
    using Match = LayoutKeySearch::Match;
    EXPECT_EQ(find("/", {cmd}), (Match{26, {shift}}));
    EXPECT_EQ(find("/", {cmd, shift}), (Match{26, {}}));
    EXPECT_EQ(find("/", {alt}), (Match{40, {}}));
    EXPECT_EQ(find("a", {cmd}), (Match{3, {}}));
    EXPECT_EQ(find("q", {cmd}), std::nullopt);
}

} // namespace
} // namespace tolvi::test
