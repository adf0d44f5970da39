#include "EndToEnd/Application/HostWords.h"
#include "EndToEnd/Application/StudioPage.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Text.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

const std::string refused = R"("error: refused")";

TEST(ApplicationStudio, TheBridgeAnswersItsOwnPageAlone) {
    RunningApplication app;
    StudioPage page(app);
    app.launch(app.copyBundle(app.home() / "Downloads/Tolvi.app"));
    page.open();
    EXPECT_THAT(page.evaluate("location.hash").text(), StartsWith("\"#t="));

    const auto state = [](const std::string& login) {
        return R"({"app":{"bundled":true,"inApplications":false,"others":[],"path":"~/Downloads/Tolvi.app",)"
               R"("replaces":false,"translocated":false},"login":{"error":false,"status":")" +
               login + "\"}}";
    };
    const Path autostart = app.home() / ".config/autostart/io.tolvi.host.desktop";
    EXPECT_EQ(page.ask("{op: 'state'}"), state("disabled"));
    EXPECT_EQ(page.ask("{op: 'login', enabled: true}"), state("enabled"));
    EXPECT_THAT(Files::read(autostart).value_or(""), HasSubstr("Downloads/Tolvi.app/Contents/MacOS/Tolvi\"\n"));
    EXPECT_EQ(page.ask("{op: 'login', enabled: false}"), state("disabled"));
    EXPECT_FALSE(Files::exists(autostart));
    EXPECT_EQ(page.ask("{op: 'openLoginItems'}"), R"({"ok":true})");
    EXPECT_TRUE(eventually([&] { return app.opened() == Words{autostart.parent_path()}; }));

    const auto permissions = [](const std::string& screen) {
        return R"({"accessibility":true,"canRelaunch":true,"ok":true,"screen":")" + screen +
               R"(","screenPreflight":true})";
    };
    EXPECT_EQ(page.ask("{op: 'permissions', helperScreen: false}"), permissions("missing"));
    EXPECT_EQ(page.ask("{op: 'permissions'}"), permissions("granted"));
    EXPECT_EQ(page.ask("{op: 'request', id: 'screen'}"),
              R"({"granted":true,"id":"screen","ok":true,"opened":false,"prompted":false,"state":)" +
                  permissions("granted") + "}");
    EXPECT_EQ(page.ask("{op: 'secrets', visible: false}"), R"({"ok":true,"protected":false})");
    EXPECT_EQ(page.ask("{op: 'secrets', visible: true}"), R"({"ok":true,"protected":true})");
    EXPECT_EQ(page.ask("{op: 'login', enabled: 'yes'}"), refused);

    app.host.reply("GET /studio/frame", R"html(<script>
        const tell = (result) => parent.postMessage([result, typeof window.qt?.webChannelTransport]);
        webkit.messageHandlers.tolviShell.postMessage({op: 'state'}).then(tell, (error) => tell(error.message));
    </script>)html");
    EXPECT_EQ(page.evaluate("new Promise((done) => { onmessage = (event) => done(event.data);"
                            "document.body.innerHTML = '<iframe src=/studio/frame></iframe>'; })")
                  .text(),
              R"(["refused","undefined"])");

    app.host.pushEvent(HostWords::event("permission-help", {{"permission", "screen"}}));
    app.press("Show how");
    EXPECT_TRUE(eventually([&] { return page.evaluate("shown").text() == R"(["permissions"])"; }));
    EXPECT_EQ(app.host.requests("GET /studio/").size(), 1U);
}

TEST(ApplicationStudio, LoadsNothingButItsOwnPagesAndKeepsNothing) {
    RunningApplication app;
    StudioPage page(app);
    app.launch();
    page.open();
    const std::string port = std::to_string(app.host.launches().at(0).port);
    app.host.replyInTurn("GET /studio/away", {{.status = 302, .headers = Json::object({{"Location", "/secret"}})}});
    for (const std::string& address : Words{"http://localhost:" + port + "/secret", "/secret", "/studio/away",
                                            "https://example.invalid/help", "mailto:ada@example.invalid"}) {
        page.evaluate("location = '" + address + "'; new Promise((done) => setTimeout(done, 100))");
    }
    // The pointer's click is what lets a link ask for a window.
    page.evaluate("localStorage.kept = 1; document.body.innerHTML = '<a target=_blank href=https://example.invalid/new "
                  "style=\"position: fixed; inset: 0\"></a>'");
    ASSERT_TRUE(eventually([&] {
        app.press(app.studio);
        return std::ranges::count(app.opened(), "https://example.invalid/new") > 0;
    }));
    Words opened = app.opened();
    std::erase(opened, "https://example.invalid/new");
    EXPECT_THAT(opened, testing::UnorderedElementsAre("https://example.invalid/help", "mailto:ada@example.invalid"));
    EXPECT_THAT(app.host.requests("GET /secret"), IsEmpty());
    EXPECT_THAT(app.windows(), ElementsAre(app.studio));
    EXPECT_EQ(page.ask("{op: 'secrets', visible: false}"), R"({"ok":true,"protected":false})");

    app.desktop.output({"wmctrl", "-F", "-r", std::string(app.studio), "-e", "0,30,40,1000,700"});
    ASSERT_TRUE(eventually([&] { return app.await(app.studio).frame.width == 1000; }));
    app.desktop.output({"wmctrl", "-c", std::string(app.studio)});
    app.awaitGone(app.studio);
    page.open();
    EXPECT_EQ(page.evaluate("[localStorage.length, innerWidth, innerHeight]").text(), "[0,1000,700]");
}

TEST(ApplicationStudio, OpensAgainAfterItsWindowWasDestroyedFromOutside) {
    RunningApplication app;
    StudioPage page(app);
    app.launch();
    page.open();
    const std::string window = app.desktop.output({"xdotool", "search", "--name", std::string(app.studio)});
    app.desktop.output({"xdotool", "windowclose", std::string(Text::trimmed(window))});
    app.awaitGone(app.studio);
    page.open();
    EXPECT_EQ(page.ask("{op: 'secrets', visible: true}"), R"({"ok":true,"protected":true})");
}

TEST(ApplicationStudio, RelaunchesAndMovesItselfOnce) {
    RunningApplication app;
    StudioPage page(app);
    const Path source = app.home() / "it's $here/Tolvi.app";
    const Path destination = app.home() / "Applications/Tolvi.app";
    app.desktop.write(destination / "old", "the copy that is replaced");
    app.launch(app.copyBundle(source));
    page.open();
    EXPECT_EQ(page.evaluate("Promise.all([shell({op: 'relaunch'}), shell({op: 'relaunch'})])").text(),
              R"([{"ok":true},{"already":true,"ok":true}])");
    EXPECT_EQ(app.program().wait(), 0);
    app.awaitRequest("GET /api/events", 2);

    page.open();
    EXPECT_THAT(page.ask("{op: 'login', enabled: true}"), HasSubstr(R"("replaces":true)"));
    EXPECT_EQ(page.evaluate("Promise.all([shell({op: 'move'}), shell({op: 'move'})])").text(),
              R"([{"ok":true},{"ok":true}])");
    app.awaitRequest("GET /api/events", 3);

    page.open();
    EXPECT_THAT(page.ask("{op: 'state'}"), HasSubstr(R"("inApplications":true,"others":[],"path":"~/Applications/)"));
    EXPECT_EQ(page.ask("{op: 'move'}"), R"({"already":true,"ok":true})");
    EXPECT_FALSE(Files::exists(source));
    const auto trashed = Files::list(app.home() / ".local/share/Trash/files");
    ASSERT_EQ(trashed.size(), 1U);
    EXPECT_TRUE(Files::exists(trashed[0] / "old"));
    EXPECT_THAT(Files::read(app.home() / ".config/autostart/io.tolvi.host.desktop").value_or(""),
                HasSubstr(destination.string()));
}

} // namespace
} // namespace tolvi::test
