#include "Support/FixtureWindow.h"
#include "TolviBase/Values/PropertyList.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

/// Long enough for a line that should not come to have come.
constexpr Seconds silence = 500ms;

Program startMosaic(Desktop& desktop, Words hotkeys = {}) {
    hotkeys.insert(hotkeys.begin(), "mosaic-watch");
    Program watcher = desktop.startHelper(hotkeys);
    EXPECT_EQ(watcher.readLine(), R"({"on":false,"type":"stage"})");
    EXPECT_EQ(watcher.readLine(), R"({"type":"ready"})");
    return watcher;
}

Json next(Program& watcher, std::string_view type) {
    return watcher.readJsonUntil([&](const Json& line) { return line["type"] == type; });
}

TEST(MosaicWatchVerb, ReportsHotKeysWhateverTheLocksAndNamesThoseThatAreTaken) {
    Desktop desktop;
    Program first = startMosaic(desktop, {"grid=ctrl+alt+g"});
    Program second = startMosaic(desktop, {"rows=alt+ctrl+g", "bad", "side=cmd+shift+return"});
    EXPECT_EQ(second.errors(), "mosaic-watch: rows is taken by another app\n");

    for (const char* toggled : {"Shift_L", "Num_Lock", "Caps_Lock"}) {
        desktop.output({"xdotool", "key", toggled, "ctrl+alt+42", "super+shift+36"});
        EXPECT_EQ(first.readLine(), R"({"id":"grid","type":"hotkey"})") << toggled;
        EXPECT_EQ(second.readLine(), R"({"id":"side","type":"hotkey"})") << toggled;
    }

    desktop.output({"xdotool", "keydown", "ctrl+alt+42"});
    next(first, "hotkey");
    EXPECT_FALSE(first.hasOutput(2 * silence)) << "a held key repeated";
}

TEST(MosaicWatchVerb, ReportsADragOnceItIsOverAndOtherChangesOfTheLayout) {
    Desktop desktop;
    const FixtureWindow own(desktop, {"--class", "Tolvi"});
    const FixtureWindow window(desktop);
    const std::string id = std::to_string(window.id());
    Program watcher = startMosaic(desktop);

    desktop.output({"xdotool", "windowmove", "--sync", std::to_string(own.id()), "700", "400"});
    EXPECT_FALSE(watcher.hasOutput(silence));

    // By the title bar.
    desktop.output({"xdotool", "mousemove", "--window", id, "--", "150", "-10", "mousedown", "1"});
    const std::string before = desktop.output({"xdotool", "getwindowgeometry", id});
    ASSERT_TRUE(eventually([&] {
        return desktop.output({"xdotool", "mousemove_relative", "7", "3", "getwindowgeometry", id}) != before;
    }));
    EXPECT_FALSE(watcher.hasOutput(silence));
    desktop.output({"xdotool", "mouseup", "1"});
    EXPECT_EQ(watcher.readLine(), R"({"type":"moved"})");

    desktop.output({"xdotool", "windowminimize", id});
    next(watcher, "windows");
    desktop.output({"xdotool", "windowactivate", id});
    next(watcher, "focus");
    next(watcher, "windows");

    const FixtureWindow launched(desktop);
    next(watcher, "windows");
    desktop.output({"xdotool", "windowmove", std::to_string(launched.id()), "300", "300"});
    next(watcher, "moved");

    desktop.write("home/.config/tolvi/com.apple.WindowManager.plist",
                  PropertyList::xml(Json::object({{"GloballyEnabled", true}})));
    EXPECT_EQ(next(watcher, "stage")["on"], true);
}

TEST(MosaicWatchVerb, EndsWithItsParent) {
    Desktop desktop;
    Program parent = desktop.start({"sh", "-c", "\"$0\" mosaic-watch & read line", Paths::program("TolviHelper")});
    next(parent, "ready");
    parent.closeInput();
    EXPECT_EQ(parent.readToEnd(), "");
}

TEST(Watchers, EndSoonWhenTheirParentIsGoneBeforeTheyStart) {
    Desktop desktop;
    for (const char* verb : {"mosaic-watch", "watch-frontmost"}) {
        // The shell ends as soon as the watcher is started, before it can have looked at its parent.
        Program parent = desktop.start({"sh", "-c", "\"$0\" \"$1\" & exit 0", Paths::program("TolviHelper"), verb});
        const Deadline specified(2s + silence);
        static_cast<void>(parent.readToEnd());
        EXPECT_GT(specified.remaining(), 0s) << verb;
    }
}

TEST(DeskWatchVerb, ReportsChangesAndIsSilentOnAStillDesk) {
    Desktop desktop;
    desktop.output({"xdotool", "mousemove", "10", "20"});
    Program watcher = desktop.startHelper({"desk-watch"});
    EXPECT_EQ(watcher.readLine(), R"({"held":false,"x":10,"y":20})");

    const FixtureWindow window(desktop, {"--frameless"});
    const std::string focus = R"({"focus":{"height":300,"width":400,"x":100,"y":100},)";
    EXPECT_EQ(watcher.readLine(), focus + R"("held":false,"x":10,"y":20})");
    desktop.output({"xdotool", "mousemove", "105", "105"});
    EXPECT_EQ(watcher.readLine(), focus + R"("held":false,"x":105,"y":105})");
    desktop.output({"xdotool", "mousedown", "3"});
    EXPECT_EQ(watcher.readLine(), focus + R"("held":true,"x":105,"y":105})");

    watcher.writeLine("ignored");
    EXPECT_FALSE(watcher.hasOutput(3 * silence));
    watcher.closeInput();
    EXPECT_EQ(watcher.wait(), 0);
}

} // namespace
} // namespace tolvi::test
