#include "Support/FixtureWindow.h"
#include "Support/Picture.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/Values/PropertyList.h"

#include <csignal>

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

/// The record of a verb's list that has this value; null when there is none.
Json listed(const Sandbox& sandbox, const std::string& verb, std::string_view key, const Json& value) {
    const Json reply = sandbox.helperReply({verb});
    for (const Json& record : reply.items()) {
        if (record[key] == value) return record;
    }
    return nullptr;
}

Words request(const std::string& verb, const Json& app) {
    return {verb, app["pid"].text(), app["bundleId"].string().value(), app["started"].string().value()};
}

Json appOf(const Sandbox& sandbox, FixtureWindow& window) {
    return listed(sandbox, "running", "pid", window.program().pid());
}

Path install(const Sandbox& sandbox, const std::string& id, const std::string& keys) {
    return sandbox.write("home/.local/share/applications/" + id + ".desktop",
                         "[Desktop Entry]\nType=Application\n" + keys);
}

TEST(AppVerbs, CheckTheirWordsAndNeedNoDisplayToAnswer) {
    const Sandbox sandbox;
    const std::pair<Words, Result> cases[] = {
        {{"launch", "/usr"}, {2, "", "bad app path\n"}},
        {{"icon"}, {2, "", "bad app path\n"}},
        {{"focus", "0"}, {2, "", "bad pid\n"}},
        {{"close", "7"}, {2, "", "usage: close <pid> <appId> [<started>]\n"}},
        {{"force-quit"}, {2, "", "usage: force-quit <pid> <appId> [<started>]\n"}},
        {{"app-hide", "7", "a"}, {2, "", "usage: app-hide <pid> <appId> <started|->\n"}},
        {{"dock-autohide", "set", "2"}, {2, "", "usage: dock-autohide get | set 0|1\n"}},
        {{"running", "extra"}, {0, "[]\n"}},
        {{"focus", "7"}, {1}},
        {{"force-quit", "7", "a"}, {1}},
        {{"app-hide", "7", "a", "-"}, {6}},
        {{"dock-badges"}, {0, "{\"available\":false,\"badges\":[],\"complete\":false,\"reason\":\"accessibility\"}\n"}},
    };
    for (const auto& [words, result] : cases) EXPECT_EQ(sandbox.helper(words), result) << words[0];
}

TEST(AppVerbs, ADesktopEntryIsListedLaunchedAndGivenItsIcon) {
    Desktop desktop;
    desktop.environment["LC_MESSAGES"] = "pt_BR.UTF-8";
    const Path entry =
        install(desktop, "org.example.Notes",
                "Name=../Notes\nName[pt]=Notas\nIcon=notes\nStartupWMClass=Notes\nExec=\"" +
                    Paths::fixture("FixtureApp").string() + "\" --class Notes --title \"a $b; 5%%\" %U\n");
    desktop.write(
        "home/.local/share/icons/hicolor/scalable/apps/notes.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect width="16" height="16" fill="red"/></svg>)");
    install(desktop, "unlisted", "Name=Unlisted\nExec=true\nNoDisplay=true\n");
    install(desktop, "broken", "Name=Broken\nExec=/no/such/program\n");

    const Json notes = listed(desktop, "apps", "bundleId", "org.example.Notes");
    ASSERT_EQ(notes["name"], "Notas");
    EXPECT_TRUE(listed(desktop, "apps", "name", "Unlisted").isNull());
    EXPECT_EQ(desktop.helper({"launch", listed(desktop, "apps", "name", "Broken")["path"].string().value()}),
              Result{1});

    const std::string bundle = notes["path"].string().value();
    const auto icon = Picture::fromReply(desktop, desktop.helperReply({"icon", bundle}).items().at(0)["png"]);
    EXPECT_EQ(icon.format(), "png,128,128");
    EXPECT_EQ(icon.share({255, 0, 0}), 1);

    ASSERT_EQ(desktop.helper({"launch", bundle}), Result{});
    ASSERT_TRUE(eventually([&] { return listed(desktop, "running", "path", bundle)["isActive"] == true; }));
    const Json running = listed(desktop, "running", "path", bundle);
    EXPECT_EQ(listed(desktop, "windows", "appId", "org.example.Notes")["title"], "a $b; 5%");

    // A second launch brings the same process forward.
    const FixtureWindow other(desktop);
    ASSERT_EQ(desktop.helper({"launch", bundle}), Result{});
    EXPECT_TRUE(eventually([&] { return listed(desktop, "running", "isActive", true) == running; }));

    std::filesystem::remove(entry);
    EXPECT_TRUE(listed(desktop, "apps", "path", bundle).isNull());
}

TEST(AppVerbs, ABundleOfTheUsersOwnIsListedAndLaunched) {
    const Sandbox sandbox;
    const Json info = Json::object({{"CFBundleIdentifier", "org.example.Own"}, {"CFBundleExecutable", "own"}});
    sandbox.write("home/Applications/Own.app/Contents/Info.plist", PropertyList::xml(info));
    sandbox.write("home/Applications/Own.app/Contents/MacOS/own", "#!/bin/sh\ntouch \"$HOME/ran\"\n", 0755);

    EXPECT_EQ(listed(sandbox, "apps", "bundleId", "org.example.Own")["name"], "Own");
    EXPECT_EQ(sandbox.helper({"launch", "home/Applications/Own.app"}), Result{});
    EXPECT_TRUE(eventually([&] { return Files::exists(sandbox.path() / "home/ran"); }));
    const Json icons = sandbox.helperReply({"icon", "home/Applications/Own.app"});
    EXPECT_EQ(Picture::fromReply(sandbox, icons.items().at(0)["png"]).format(), "png,128,128");
}

TEST(AppVerbs, APropertyListTooDeepToReadCountsAsNone) {
    const Sandbox sandbox;
    std::string deep;
    for (int i = 0; i < 200'000; ++i) deep += "<array>";
    deep = "<plist><dict><key>CFBundleName</key><string>Deep</string><key>x</key>" + deep;
    for (int i = 0; i < 200'000; ++i) deep += "</array>";
    deep += "</dict></plist>";
    sandbox.write("home/Applications/Deep.app/Contents/Info.plist", deep);
    sandbox.write("home/.config/tolvi/com.apple.dock.plist", deep);

    EXPECT_EQ(listed(sandbox, "apps", "name", "Deep")["bundleId"], "");
    EXPECT_EQ(sandbox.helper({"browsers"}).status, 0);
    EXPECT_EQ(sandbox.helperReply({"dock"})["apps"].text(), "[]");
}

TEST(AppVerbs, AnIconFileTooLargeOfAnotherFormatOrThatStopsItsDecoderGetsTheGenericIcon) {
    const Sandbox sandbox;
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">)";
    const std::string red = svg + R"(<rect width="16" height="16" fill="red"/>)";
    const std::string ppm("P6 1 1 255\n\xFF\0\0", 14);
    // A kernel this large ends the SVG library's process with an abort.
    std::string kernel;
    for (int i = 0; i < 21 * 21; ++i) kernel += "1 ";
    const std::string filtered =
        svg + R"(<filter id="f"><feConvolveMatrix order="21" kernelMatrix=")" + kernel +
        R"svg("/></filter><rect width="16" height="16" fill="red" filter="url(#f)"/></svg>)svg";
    const std::pair<std::string, std::string> cases[] = {
        {"small.svg", red + "</svg>"},
        {"large.svg", red + "<!-- " + std::string(5 << 20, 'x') + " --></svg>"},
        {"other.png", ppm},
        {"filtered.svg", filtered},
    };
    for (const auto& [name, content] : cases) {
        const Path file = sandbox.write("home/icons/" + name, content);
        const std::string id = Path(name).stem();
        install(sandbox, id, "Name=" + id + "\nExec=true\nIcon=" + file.string() + "\n");
        const std::string bundle = listed(sandbox, "apps", "name", id)["path"].string().value();
        const Result result = sandbox.helper({"icon", bundle});
        ASSERT_EQ(result.status, 0) << name << ": " << result.errors;
        const auto icon = Picture::fromReply(sandbox, Json::parse(result.output).value().items().at(0)["png"]);
        EXPECT_EQ(icon.format(), "png,128,128") << name;
        EXPECT_EQ(icon.share({255, 0, 0}) == 1, name == "small.svg") << name;
        if (name != "small.svg") {
            EXPECT_GT(icon.share({168, 168, 168}), 0.5) << name << " gets the generic icon";
        }
    }
}

TEST(AppVerbs, XtermIsLaunchedMovedFocusedHiddenAndClosed) {
    Desktop desktop;
    const std::string bundle = listed(desktop, "apps", "name", "XTerm")["path"].string().value();
    const auto icon = Picture::fromReply(desktop, desktop.helperReply({"icon", bundle}).items().at(0)["png"]);
    EXPECT_EQ(icon.format(), "png,128,128");
    EXPECT_LT(icon.share({168, 168, 168}), 0.3) << "that is the generic icon";

    ASSERT_EQ(desktop.helper({"launch", bundle}), Result{});
    const auto xterm = [&] { return listed(desktop, "running", "path", bundle); };
    ASSERT_TRUE(eventually([&] { return xterm()["isActive"] == true; }));

    // xterm keeps its size a whole number of characters, which is near enough.
    const std::string id = listed(desktop, "windows", "pid", xterm()["pid"])["id"].text();
    Words frame = request("window-frame", xterm());
    frame.insert(frame.end(), {id, "40", "30", "600", "400"});
    const Result moved = desktop.helper(frame);
    ASSERT_EQ(moved.status, 0) << moved.errors;
    EXPECT_EQ(Json::parse(moved.output).value(), desktop.outerFrame(id).set("resized", true));
    EXPECT_EQ(desktop.outerFrame(id)["x"], 40);
    desktop.output({"xdotool", "windowminimize", "--sync", id});
    EXPECT_EQ(desktop.helper({"window-focus", xterm()["pid"].text(), id}), Result{});
    EXPECT_TRUE(eventually([&] { return listed(desktop, "windows", "id", Json::parse(id).value())["front"] == true; }));

    EXPECT_EQ(desktop.helper(request("app-hide", xterm())), Result{});
    EXPECT_EQ(xterm()["isHidden"], true);
    EXPECT_EQ(desktop.helperReply({"windows"}).text(), "[]");
    EXPECT_EQ(desktop.helper({"focus", xterm()["pid"].text()}), Result{});
    EXPECT_TRUE(eventually([&] { return xterm()["isActive"] == true && xterm()["isHidden"] == false; }));

    // Minimized by the user, it is not hidden.
    desktop.output({"xdotool", "getactivewindow", "windowminimize", "--sync"});
    EXPECT_TRUE(eventually([&] { return !listed(desktop, "windows", "minimized", true).isNull(); }));
    EXPECT_EQ(xterm()["isHidden"], false);

    EXPECT_EQ(desktop.helper(request("close", xterm())), Result{});
    EXPECT_TRUE(eventually([&] { return desktop.output({"wmctrl", "-l"}).empty(); }));
}

TEST(AppVerbs, CloseNeedsTheRightIdentity) {
    Desktop desktop;
    FixtureWindow window(desktop);
    Json app = appOf(desktop, window);
    const Result changed{9, "", "identity changed\n"};
    EXPECT_EQ(desktop.helper(request("close", Json(app).set("started", "1"))), changed);
    EXPECT_EQ(desktop.helper(request("force-quit", Json(app).set("bundleId", "other"))), changed);
    EXPECT_THAT(window.drain("closed"), testing::IsEmpty());

    EXPECT_EQ(desktop.helper(request("close", app)), Result{});
    EXPECT_EQ(window.program().wait(), 0);
}

TEST(AppVerbs, ForceQuitEndsAStoppedAppAndNotTheProcessThatItsWindowNames) {
    Desktop desktop;
    Program bystander = desktop.start({"sleep", "600"});
    FixtureWindow window(desktop);
    const std::string forged = std::to_string(bystander.pid());
    desktop.output(
        {"xprop", "-id", std::to_string(window.id()), "-f", "_NET_WM_PID", "32c", "-set", "_NET_WM_PID", forged});
    EXPECT_EQ(desktop.helper({"force-quit", forged, "Fixture"}), Result{1});

    window.program().signal(SIGSTOP);
    // Nobody reaps it during the verb.
    EXPECT_EQ(desktop.helper(request("force-quit", appOf(desktop, window))), Result{});
    EXPECT_EQ(window.program().wait(), 128 + SIGKILL);
    EXPECT_TRUE(bystander.isRunning());
}

TEST(AppVerbs, OurOwnAppsAndPanelsAreProtected) {
    Desktop desktop;
    FixtureWindow own(desktop, {"--class", "Tolvi"});
    const Result refused{8, "", "protected process\n"};
    for (const char* verb : {"close", "force-quit", "app-hide"}) {
        EXPECT_EQ(desktop.helper(request(verb, appOf(desktop, own))), refused) << verb;
    }

    FixtureWindow panel(desktop);
    const Json app = appOf(desktop, panel);
    desktop.output({"xprop", "-id", std::to_string(panel.id()), "-f", "_NET_WM_WINDOW_TYPE", "32a", "-set",
                    "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK"});
    EXPECT_TRUE(appOf(desktop, panel).isNull());
    EXPECT_EQ(desktop.helper(request("force-quit", app)), refused);
    EXPECT_EQ(desktop.helperReply({"windows"}).text(), "[]");
    EXPECT_EQ(desktop.helperReply({"dock-badges"})["reason"], "no-dock");
}

TEST(DockVerbs, ReadAndChangeTheStoredDock) {
    Sandbox sandbox;
    sandbox.write("home/.config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Transferts\"\n");
    const std::string downloads = sandbox.path() / "home/Transferts";
    const Json data = Json::object({{"file-data", Json::object({{"_CFURLString", "file://" + downloads + "/"}})}});
    const Json::Array others{Json::object({{"tile-type", "directory-tile"}, {"tile-data", data}})};
    const Path file =
        sandbox.write("home/.config/tolvi/com.apple.dock.plist",
                      PropertyList::xml(Json::object({{"persistent-others", others}, {"trash-full", 1}})));

    EXPECT_EQ(sandbox.helperReply({"dock-autohide", "get"}).text(), R"({"autohide":false,"method":"prefs"})");
    // No Linux panel reads the preference, so no Dock takes the change, though it is stored.
    for (int twice = 0; twice < 2; ++twice) {
        EXPECT_EQ(sandbox.helper({"dock-autohide", "set", "1"}), (Result{1, "", "the Dock did not take the change\n"}));
    }
    EXPECT_EQ(sandbox.helperReply({"dock-autohide", "get"})["autohide"], true);
    EXPECT_EQ(sandbox.helperReply({"dock"}).text(Json::Slashes::plain),
              R"({"apps":[],"modCount":0,"others":[{"label":"","path":")" + downloads +
                  R"(","role":"downloads"}],"recents":[],"trashFull":true})");

    sandbox.environment["XDG_CONFIG_HOME"] = file;
    EXPECT_EQ(sandbox.helper({"dock-autohide", "set", "1"}),
              (Result{1, "", "the Dock preference could not be written\n"}));
}

} // namespace
} // namespace tolvi::test
