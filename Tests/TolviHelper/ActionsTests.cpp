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
        bool isSecureInput() override { return false; }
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

} // namespace
} // namespace tolvi::test
