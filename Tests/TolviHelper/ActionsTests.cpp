#include "Support/Fakes/FakeKeyboard.h"
#include "TolviHelper/Input/Actions.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using testing::ElementsAre;
using enum HotkeyModifier;

TEST(Actions, AFailedPressReportsItAndLeavesNothingDown) {
    for (const KeyPhase phase : {KeyPhase::tap, KeyPhase::down}) {
        FakeKeyboard keyboard;
        keyboard.broken = {keyCode(shift)};
        EXPECT_EQ(Actions::post(keyboard, {{cmd, shift}, 17}, phase).code, Status::failed);
        EXPECT_THAT(keyboard.events, ElementsAre("+55", "-17", "-55"));
    }
}

TEST(Actions, TextThatCouldNotBeTypedIsNotSubmitted) {
    struct TextField final : Focus {
        std::int32_t focusedPid() override { return 1; }
        std::optional<FocusedElement> focusedElement() override { return FocusedElement{.role = "AXTextField"}; }
        FocusState focusState() override { return {1, focusedElement(), FocusKind::text}; }
        void enableAccessibility() override {}
    } focus;
    FakeKeyboard keyboard;
    keyboard.canType = false;
    EXPECT_EQ(Actions::typeText(keyboard, focus, {"rm", true}).code, Status::failed);
    EXPECT_THAT(keyboard.events, ElementsAre());
}

TEST(Actions, ACharacterThatTheLayoutLacksKeepsItsUsPosition) {
    FakeKeyboard keyboard;
    keyboard.currentLayout.keys[26] = {"7", "/"};
    EXPECT_EQ(Actions::resolve(keyboard, {{cmd}, "/"}), (KeyPress{{cmd, shift}, 26}));
    EXPECT_EQ(Actions::resolve(keyboard, {{}, "/", true}), (KeyPress{{}, 26}));
    EXPECT_EQ(Actions::resolve(keyboard, {{cmd}, "t"}), (KeyPress{{cmd}, 17}));
}

// As AltGr gives "[" on a German layout. Alt would give something else, so the level's own key goes down instead.
TEST(Actions, ACharacterOnTheOptionLevelIsPressedThroughThatLevel) {
    FakeKeyboard keyboard;
    keyboard.currentLayout.keys[28] = {"8", "(", "[", ""};
    keyboard.currentLayout.keys[26] = {"7", "/", "{", "\\"};
    EXPECT_EQ(Actions::resolve(keyboard, {{cmd}, "["}), (KeyPress{{cmd, alt}, 28, true}));
    EXPECT_EQ(Actions::resolve(keyboard, {{cmd}, "8"}), (KeyPress{{cmd}, 28, false}));
    EXPECT_EQ(Actions::resolve(keyboard, {{cmd, alt}, "["}), (KeyPress{{cmd, alt}, 28, false})) << "Alt was asked for";
    const auto backslash = Actions::resolve(keyboard, {{cmd}, "\\"}).value();
    EXPECT_EQ(backslash, (KeyPress{{cmd, shift, alt}, 26, true}));
    EXPECT_TRUE(Actions::post(keyboard, backslash, KeyPhase::tap).isDone());
    EXPECT_THAT(keyboard.events, ElementsAre("+55", "+56", "+26", "-26", "-56", "-55"));
}

} // namespace
} // namespace tolvi::test
