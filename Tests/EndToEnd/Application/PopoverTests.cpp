#include "EndToEnd/Application/HostWords.h"
#include "Support/RunningApplication.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/Values/PropertyList.h"
#include "TolviBase/Values/Text.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using namespace HostWords;
using testing::IsEmpty;

const std::string snapshotCall = "GET /api/quick-panel";
const std::string switchCall = "PUT /api/quick-panel";

std::string snapshot(bool isQuiet) {
    return Json::object({{"phones", Json::Array{Json::object({{"via", "usb"}, {"kind", "iphone"}, {"name", "Ada"}})}},
                         {"dnd", Json::object({{"on", isQuiet}})},
                         {"computerDock", Json::object({{"enabled", false}, {"hidden", false}})},
                         {"keepAwake", Json::object({{"mode", "activity"}})},
                         {"arrange", Json::object({{"supported", true}})}})
        .text();
}

TEST(ApplicationPopover, PollsOnlyWhileOpenAndSendsWhatIsPressed) {
    RunningApplication app;
    app.host.reply(snapshotCall, snapshot(false));
    app.host.reply(switchCall, snapshot(true));
    app.host.reply("POST /api/arrange/auto/run", R"({"ok":true,"moved":3,"canUndo":true})");
    app.host.reply("GET /api/screen", R"({"available":true,"phones":[{"id":"0123456789abcdef","kind":"ipad"}]})");
    app.launch();
    app.awaitPolls("GET /api/screen", 1);
    EXPECT_THAT(app.host.requests(snapshotCall), IsEmpty());

    app.openPopover();
    app.awaitPolls(snapshotCall, 1);
    app.await("Do not disturb");
    // Linux has no Dock to hide.
    EXPECT_FALSE(app.find("Hide the Dock"));
    app.host.hold(snapshotCall);
    app.press("Do not disturb");
    EXPECT_EQ(app.awaitRequest(switchCall).body, R"({"dnd":true})");
    EXPECT_TRUE(eventually([&] { return app.await("Do not disturb").isChecked; }));

    app.press("Keep-awake mode");
    app.type(app.popover, {"Down", "Down", "Return"});
    EXPECT_EQ(app.awaitRequest(switchCall, 2).body, R"({"keepAwake":"always"})");
    app.press("Use iPad as a display");
    EXPECT_EQ(app.awaitRequest("POST /api/screen/start").body, R"({"phone":"0123456789abcdef"})");
    app.press("Arrange windows");
    app.press("Undo");
    app.awaitRequest("POST /api/arrange/auto/undo");

    app.host.reply(snapshotCall, snapshot(true));
    app.type(app.popover, {"Escape"});
    app.awaitGone(app.popover);
    app.awaitPolls("GET /api/screen", 1);
    const std::size_t polls = app.host.requests(snapshotCall).size();
    app.awaitPolls("GET /api/screen", 2);
    EXPECT_EQ(app.host.requests(snapshotCall).size(), polls);

    // However soon it opens again, it has the focus, so that Escape and a click elsewhere still close it.
    for (int opening = 0; opening < 2; ++opening) {
        app.openPopover();
        app.type(app.popover, {"Escape"});
        app.awaitGone(app.popover);
    }
}

TEST(ApplicationPopover, ItsCodeScansAndIsRenewedWithTheHostsGeneration) {
    RunningApplication app;
    app.launch();
    app.openPopover();
    app.press("Show code");
    const auto scans = [&](std::string_view link) {
        const Path screenshot = app.desktop.path() / "screen.png";
        return eventually([&] {
            app.desktop.screenshot(screenshot);
            return Text::includes(app.desktop.run({"zbarimg", "--quiet", "--nodbus", screenshot}).output, link);
        });
    };
    EXPECT_TRUE(scans(StandInHost::pairingLink));

    const std::string renewed = "tolvi://pair?t=0123456789abcdefABCD&n=Renewed";
    app.host.reply("POST /api/pair-token", StandInHost::pairCodeReply("7K4M-9QXD", renewed, 2));
    app.host.reply("GET /api/remote/pairing", R"({"pending":[],"gen":2})");
    EXPECT_TRUE(scans(renewed));
}

TEST(ApplicationPopover, ALinkTooLongForAPictureStillShowsItsCode) {
    RunningApplication app;
    app.host.reply("POST /api/pair-token",
                   StandInHost::pairCodeReply("7K4M-9QXD", "tolvi://pair?t=" + std::string(3000, 'a')));
    app.launch();
    app.openPopover();
    app.press("Show code");
    app.await("This computer: Test Mac 7K4M-9QXD", app.popover);
    EXPECT_FALSE(app.find("Couldn't make a pairing code.", app.popover));
}

TEST(ApplicationPopover, SettingsActAndSurviveARestart) {
    RunningApplication app;
    app.launch();
    app.openPopover();
    const auto settings = [&] {
        return PropertyList::parse(Files::read(app.settingsFile()).value_or("")).value_or(Json());
    };
    const auto headerHas = [&](const std::string& color) {
        const Rect face = app.await("Tolvi color").frame;
        const std::string spot = "crop=2:2:" + Json(face.x + 6).text() + ":" + Json(face.center().y).text();
        const std::string pixels =
            app.desktop
                .run({"ffmpeg", "-f", "x11grab", "-draw_mouse", "0", "-i", app.desktop.environment.at("DISPLAY"),
                      "-frames:v", "1", "-vf", spot, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"})
                .output;
        return pixels.starts_with(color);
    };
    const std::string mint = "\x3F\xCF\x98";
    app.press("Tolvi color");
    app.type(app.popover, {"Tab", "Tab", "space", "shift+Tab", "shift+Tab", "space", "Escape"});
    EXPECT_TRUE(eventually([&] { return headerHas(mint); }));

    app.chooseSetting(2);
    EXPECT_TRUE(eventually([&] { return app.opened().size() == 1; }));
    app.chooseSetting(3);
    EXPECT_TRUE(eventually([&] { return Files::exists(app.home() / ".config/autostart/io.tolvi.host.desktop"); }));
    app.chooseSetting(4);
    EXPECT_TRUE(eventually([&] { return settings().has("hudEnabled"); }));
    EXPECT_EQ(settings().text(), R"({"hudEnabled":false,"tolvi-color":"menta","tolvi-mouth":"mono"})");

    // "Restart" is the last but one.
    app.press("More");
    app.type(app.popover, {"Up", "Up", "Return"});
    app.awaitRequest("GET /api/events", 2);
    EXPECT_EQ(app.host.launches().size(), 2U);

    ASSERT_EQ(app.quit(), 0);
    app.launch();
    app.openPopover();
    EXPECT_TRUE(eventually([&] { return headerHas(mint); }));
}

} // namespace
} // namespace tolvi::test
