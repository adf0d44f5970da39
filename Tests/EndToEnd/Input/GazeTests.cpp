#include "Support/Desktop.h"
#include "Support/StubLoginService.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using testing::StartsWith;

TEST(GazeVerbs, WithoutADesktopTheUserIsAway) {
    const Sandbox sandbox;
    EXPECT_EQ(sandbox.helper({"gaze-probe"}).output,
              "{\"asleep\":false,\"key\":86400,\"locked\":true,\"pointer\":86400}\n");
    EXPECT_EQ(sandbox.helper({"pointer-to", "1", "1"}), (Result{3, "", "pointer-to: no display\n"}));
    EXPECT_EQ(sandbox.helper({"display-wake"}), (Result{1, "", "display-wake: the display did not wake\n"}));
}

TEST(GazeVerbs, EachKindOfInputResetsItsOwnAge) {
    const Desktop desktop;
    for (const auto& [input, fresh, stale] : {std::tuple{Words{"xdotool", "key", "shift"}, "key", "pointer"},
                                              {Words{"xdotool", "click", "4"}, "pointer", "key"}}) {
        desktop.output(input);
        const Json ages = desktop.helperReply({"gaze-probe"});
        EXPECT_LT(ages[fresh].number().value(), ages[stale].number().value()) << ages;
    }
}

TEST(GazeVerbs, ThePointerMovesOnlyWhileTheUserIsThere) {
    const Desktop desktop;
    EXPECT_EQ(desktop.helper({"pointer-to", "120", "45"}), Result{});

    StubLoginService login(desktop);
    login.setLocked(true);
    EXPECT_EQ(desktop.helper({"pointer-to", "1", "1"}), Result{8});
    login.setLocked(false);
    login.setOnConsole(false);
    EXPECT_EQ(desktop.helper({"pointer-to", "1", "1"}), Result{8});
    login.setOnConsole(true);
    EXPECT_EQ(desktop.helperReply({"gaze-probe"})["locked"], false);

    StubService saver(desktop, "org.xfce.ScreenSaver");
    saver.onCall("GetActive", "b", [](const Json::Array&) { return Json::Array{true}; });
    EXPECT_EQ(desktop.helperReply({"gaze-probe"})["locked"], true);
    EXPECT_THAT(desktop.output({"xdotool", "getmouselocation"}), StartsWith("x:120 y:45 "));
}

TEST(GazeVerbs, WakingEndsTheDisplaysSleep) {
    const Desktop desktop;
    desktop.output({"xset", "s", "activate"});
    EXPECT_EQ(desktop.helperReply({"gaze-probe"})["asleep"], true);
    EXPECT_EQ(desktop.helper({"display-wake"}), Result{});
    EXPECT_EQ(desktop.helperReply({"gaze-probe"})["asleep"], false);
}

} // namespace
} // namespace tolvi::test
