#include "Support/FixtureWindow.h"
#include "Support/StubLoginService.h"
#include "TolviBase/Values/Text.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using testing::ElementsAre;

std::string idOf(const FixtureWindow& window) {
    return std::to_string(window.id());
}

std::string pidOf(FixtureWindow& window) {
    return std::to_string(window.program().pid());
}

/// The listed titles, with a star for the front window and an underscore for a minimized one.
Words titles(const Desktop& desktop) {
    const Json reply = desktop.helperReply({"windows"});
    Words found;
    for (const Json& window : reply.items()) {
        const char* mark = window["front"] == true ? "*" : window["minimized"] == true ? "_" : "";
        found.push_back(mark + window["title"].string().value());
    }
    return found;
}

bool becomes(const Desktop& desktop, const Words& expected) {
    return eventually([&] { return titles(desktop) == expected; });
}

void setState(const Desktop& desktop, const std::string& id, const std::string& state, const std::string& shownAs) {
    desktop.output({"wmctrl", "-i", "-r", id, "-b", "add," + state});
    ASSERT_TRUE(eventually([&] {
        return Text::includes(desktop.output({"xprop", "-id", id, "_NET_WM_STATE"}), shownAs);
    }));
}

TEST(WindowVerbs, CheckTheirWordsAndSayWhenThereIsNoDisplay) {
    const Sandbox sandbox;
    const std::pair<Words, Result> cases[] = {
        {{"window-focus", "7", "9", "x"}, {2, "", "bad window\n"}},
        {{"window-close", "7", "0"}, {2, "", "bad window\n"}},
        {{"window-thumbnail", "9", "31"}, {2, "", "bad window thumbnail\n"}},
        {{"window-frame"},
         {2, "", "usage: window-frame <pid> <appId> <started|-> <windowId> <x> <y> <w> <h> [auto]\n"}},
        {{"windows"}, {3, "", "windows: the window list cannot be read\n"}},
        {{"displays"}, {0, "[]\n"}},
        {{"desk-watch", "x", "--once"}, {0, "{\"held\":false,\"x\":0,\"y\":0}\n"}},
        {{"window-focus", "7", "9"}, {3, "", "window-focus: no display\n"}},
        {{"window-close", "7", "9"}, {3, "", "window-close: no display\n"}},
        {{"window-frame", "7", "a", "-", "9", "0", "0", "1", "1", "auto"}, {3, "", "window-frame: no display\n"}},
        {{"mosaic-watch"}, {3, "", "mosaic-watch: no display\n"}},
        {{"window-thumbnail", "9", "320"}, {7, "", "window-thumbnail: no display\n"}},
    };
    for (const auto& [words, result] : cases) EXPECT_EQ(sandbox.helper(words), result) << words[0];
}

TEST(WindowVerbs, ListFocusAndCloseFollowTheWindowManager) {
    Desktop desktop;
    FixtureWindow first(desktop, {"--title", "Première"});
    FixtureWindow second(desktop, {"--title", "Incognito", "--frameless"});
    EXPECT_THAT(titles(desktop), ElementsAre("*Incognito", "Première"));
    const Json reply = desktop.helperReply({"windows"});
    for (const Json& window : reply.items()) {
        const std::string row = fmt::format("0x{:08x}  0 {}", window["id"].integer().value(), window["pid"].text());
        EXPECT_THAT(desktop.output({"wmctrl", "-lp"}), testing::HasSubstr(row));
        EXPECT_EQ(window["bounds"], desktop.outerFrame(window["id"].text()));
    }

    desktop.output({"xdotool", "windowminimize", "--sync", idOf(second)});
    EXPECT_TRUE(becomes(desktop, {"*Première", "_Incognito"}));
    EXPECT_EQ(desktop.helper({"window-focus", pidOf(second), idOf(second)}), Result{});
    EXPECT_TRUE(becomes(desktop, {"*Incognito", "Première"}));

    desktop.output({"wmctrl", "-i", "-r", idOf(first), "-t", "1"});
    EXPECT_TRUE(becomes(desktop, {"*Incognito"}));
    EXPECT_EQ(desktop.helper({"window-focus", pidOf(first), idOf(first)}), Result{});
    EXPECT_TRUE(becomes(desktop, {"*Première"}));

    EXPECT_EQ(desktop.helper({"window-close", pidOf(first), idOf(second)}), Result{6});
    EXPECT_EQ(desktop.helper({"window-focus", pidOf(first), "1"}), Result{6});
    EXPECT_EQ(desktop.helper({"window-close", pidOf(first), idOf(first)}), Result{});
    first.next("closed");
    EXPECT_THAT(second.drain("closed"), testing::IsEmpty());
}

TEST(WindowVerbs, ActOnOneWindowOfAnAppThatHasSeveral) {
    Desktop desktop;
    FixtureWindow window(desktop, {"--title", "Main"});
    window.program().writeLine("window Extra");
    ASSERT_TRUE(becomes(desktop, {"*Extra", "Main"}));
    const std::string extra = desktop.helperReply({"windows"}).items().front()["id"].text();
    EXPECT_EQ(desktop.helperReply({"running"}).items().size(), 1U);

    EXPECT_EQ(desktop.helper({"window-focus", pidOf(window), idOf(window)}), Result{});
    EXPECT_TRUE(becomes(desktop, {"*Main", "Extra"}));

    // What was minimized before the app was hidden stays so after.
    desktop.output({"xdotool", "windowminimize", "--sync", extra});
    EXPECT_EQ(desktop.helper({"app-hide", pidOf(window), "Fixture", "-"}), Result{});
    EXPECT_EQ(desktop.helper({"window-focus", pidOf(window), idOf(window)}), Result{});
    EXPECT_TRUE(becomes(desktop, {"*Main", "_Extra"}));

    EXPECT_EQ(desktop.helper({"window-close", pidOf(window), extra}), Result{});
    EXPECT_TRUE(becomes(desktop, {"*Main"}));
}

TEST(WindowFrameVerb, PutsTheOuterFrameWhereAskedUnlessItIsAWrongMoment) {
    Desktop desktop;
    StubLoginService login(desktop);
    FixtureWindow window(desktop);
    const std::string id = idOf(window);
    const Words asked{"window-frame", pidOf(window), "fixture", "-", id, "30", "40", "500", "350"};
    Words automatic = asked;
    automatic.emplace_back("auto");
    const Result landed{0, "{\"height\":350,\"resized\":true,\"width\":500,\"x\":30,\"y\":40}\n"};

    setState(desktop, id, "maximized_vert,maximized_horz", "MAXIMIZED");
    EXPECT_EQ(desktop.helper(automatic), landed);
    EXPECT_EQ(desktop.outerFrame(id).text(), R"({"height":350,"width":500,"x":30,"y":40})");

    desktop.output({"xdotool", "mousemove", "200", "200", "mousedown", "1"});
    EXPECT_EQ(desktop.helper(automatic), Result{17});
    EXPECT_EQ(desktop.helper(asked), landed);
    desktop.output({"xdotool", "mouseup", "1"});
    login.setOnConsole(false);
    EXPECT_EQ(desktop.helper(automatic), Result{16});
    login.setOnConsole(true);

    desktop.output({"xdotool", "windowminimize", "--sync", id});
    ASSERT_TRUE(becomes(desktop, {"_Fixture"}));
    EXPECT_EQ(desktop.helper(automatic), Result{8});
    EXPECT_EQ(desktop.helper(asked), landed);

    Words tiny = asked;
    tiny[7] = tiny[8] = "1";
    const Result stopped = desktop.helper(tiny);
    EXPECT_EQ(stopped.errors, "window-frame: landed elsewhere (min size or cell snapping)\n");
    EXPECT_EQ(Json::parse(stopped.output).value(), desktop.outerFrame(id).set("resized", true));

    setState(desktop, id, "fullscreen", "FULLSCREEN");
    EXPECT_EQ(desktop.helper(asked), Result{14});
}

TEST(DisplaysVerb, MeasuresEverythingFromThePrimaryDisplay) {
    Desktop desktop;
    FixtureWindow window(desktop, {"--frameless", "--frame", "100,100,400,300"});
    desktop.output({"xrandr", "--setmonitor", "HDMI-1", "480/1x800/1+0+0", "screen"});
    desktop.output({"xrandr", "--setmonitor", "*eDP-1", "800/1x800/1+480+0", "none"});
    desktop.output({"xprop", "-root", "-f", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA", "0,30,1280,770"});

    const Json reply = desktop.helperReply({"displays"});
    ASSERT_EQ(reply.items().size(), 2U);
    EXPECT_EQ(Json(reply.items()[0]).set("id", ""), Json::parse(R"({"id": "", "name": "eDP-1", "builtin": true,
        "primary": true, "scale": 1, "safe": {"top": 0, "left": 0, "bottom": 0, "right": 0},
        "frame": {"x": 0, "y": 0, "width": 800, "height": 800},
        "work": {"x": 0, "y": 30, "width": 800, "height": 770}})")
                                                        .value());
    EXPECT_EQ(reply.items()[1]["frame"]["x"], -480);
    EXPECT_EQ(reply.items()[1]["primary"], false);

    desktop.helperReply({"window-frame", pidOf(window), "Fixture", "-", idOf(window), "-450", "50", "400", "300"});
    EXPECT_EQ(desktop.outerFrame(idOf(window))["x"], 30);
    EXPECT_EQ(desktop.helperReply({"windows"}).items().at(0)["bounds"]["x"], -450);
}

} // namespace
} // namespace tolvi::test
