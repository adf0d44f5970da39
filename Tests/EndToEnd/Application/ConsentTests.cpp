#include "EndToEnd/Application/HostWords.h"
#include "Support/FixtureWindow.h"
#include "Support/RunningApplication.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using namespace HostWords;
using testing::ElementsAre;
using testing::IsEmpty;

const std::string rememberBox = "Remember for this phone (cable, Wi-Fi and Tolvi Remote)";

TEST(ApplicationConsent, EachKindRaisesOneAlertAndPostsTheAnswer) {
    struct Kind {
        std::string poll; ///< Or else the event that asks.
        std::string event;
        std::string title;
        std::string answerCall;
        std::string deny;
        bool remembers;
    };
    const Kind kinds[] = {
        {"GET /api/screen", "", screenAlert, "POST /api/screen/consent", "Don't Allow", true},
        {"GET /api/listen", "", listenAlert, "POST /api/listen/consent", "Don't Allow", true},
        {"", "mic-consent", micAlert, "POST /api/mic/consent", "Don't Allow", true},
        {"", "camera-consent", cameraAlert, "POST /api/camera/consent", "Don't Allow", true},
        {"GET /api/cable/consent", "", cableAlert, "POST /api/cable/consent", "Don't Allow", false},
        {"GET /api/remote/pairing", "", remoteAlert, "POST /api/remote/pairing", "Deny", false},
    };
    RunningApplication app;
    app.switchNoticesOff();
    app.launch();
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.title);
        if (kind.poll.empty()) {
            for (const auto& id : {firstId, firstId, secondId, secondId}) {
                app.host.pushEvent(event(kind.event, {{"id", id}, {"phone", true}}));
            }
        } else {
            app.host.reply(kind.poll, pending({firstId, secondId}));
        }
        const auto remembered = [&](bool value) { return kind.remembers ? std::optional(value) : std::nullopt; };
        app.press("Allow", kind.title);
        EXPECT_EQ(app.awaitRequest(kind.answerCall).body, answer(firstId, true, remembered(true)));
        if (kind.remembers) app.press(rememberBox, kind.title);
        app.press(kind.deny, kind.title);
        EXPECT_EQ(app.awaitRequest(kind.answerCall, 2).body, answer(secondId, false, remembered(false)));
    }
    // The host still lists them all.
    app.awaitPolls("GET /api/screen", 2);
    EXPECT_THAT(app.windows(), IsEmpty());
    for (const Kind& kind : kinds) EXPECT_EQ(app.host.requests(kind.answerCall).size(), 2U) << kind.title;
}

TEST(ApplicationConsent, EscapeAndClosingDenyAndQuittingAnswersNothing) {
    const std::string call = "POST /api/screen/consent";
    RunningApplication app;
    app.switchNoticesOff();
    app.host.reply("GET /api/screen", pending({firstId, secondId, "00000000000000aa"}, /*isPhone=*/false));
    app.launch();

    app.typeUntil(screenAlert, {"space", "Escape"}, [&] { return !app.host.requests(call).empty(); });
    EXPECT_EQ(app.awaitRequest(call).body, answer(firstId, false, true));
    app.type(screenAlert, {"Shift_L"});
    EXPECT_FALSE(app.find(rememberBox));
    app.desktop.output({"wmctrl", "-c", ":ACTIVE:"});
    EXPECT_EQ(app.awaitRequest(call, 2).body, answer(secondId, false, true));

    app.await(screenAlert);
    EXPECT_EQ(app.quit(), 0);
    EXPECT_EQ(app.host.requests(call).size(), 2U);
}

TEST(ApplicationConsent, AWithdrawnRequestClosesItsAlertWhileSharingPollsPause) {
    RunningApplication app;
    app.switchNoticesOff();
    app.launch();
    app.host.reply("GET /api/cable/consent", pending({firstId}));
    app.await(cableAlert);
    app.host.reply("GET /api/remote/pairing", pending({firstId}));
    app.await(remoteAlert);

    const auto sharingPolls = [&] {
        return app.host.requests("GET /api/screen").size() + app.host.requests("GET /api/listen").size();
    };
    const std::size_t before = sharingPolls();
    app.host.reply("GET /api/cable/consent", "{}", 500);
    app.awaitPolls("GET /api/cable/consent", 2);
    EXPECT_EQ(sharingPolls(), before);
    EXPECT_TRUE(app.find(cableAlert));

    // From under the other alert.
    app.host.reply("GET /api/cable/consent", pending({}));
    app.awaitGone(cableAlert);
    app.host.pushEvent(event("remote-pair-ended", {{"id", firstId}}));
    app.awaitGone(remoteAlert);

    app.host.pushEvent(event("mic-consent", {{"id", firstId}}));
    app.host.pushEvent(event("mic-consent", {{"id", secondId}}));
    app.await(micAlert);
    app.host.closeStream();
    app.awaitGone(micAlert);

    app.awaitPolls("GET /api/screen", 1);
    EXPECT_THAT(app.windows(), IsEmpty());
    for (const auto& request : app.host.requests()) EXPECT_FALSE(request.call.starts_with("POST")) << request.call;
}

TEST(ApplicationConsent, PillsStackTakeNoFocusAndStop) {
    struct Kind {
        std::string text;
        double top;
        std::string stop;
        std::string call;
    };
    const Kind kinds[] = {
        {screenPill, 10, "Stop", "POST /api/screen/stop"},
        {listenPill, 58, "Stop playing this computer's sound on the phone", "POST /api/listen/stop"},
        {micPill, 104, "Stop using the phone as this computer's microphone", "POST /api/mic/stop"},
        {cameraPill, 150, "Stop using the phone as this computer's camera", "POST /api/camera/stop"},
    };
    RunningApplication app;
    app.switchNoticesOff();
    const FixtureWindow editor(app.desktop);
    app.host.reply("GET /api/screen", streaming());
    app.host.reply("GET /api/listen", streaming());
    app.host.pushEvent(event("mic-started"));
    app.host.pushEvent(event("camera-started"));
    app.launch();
    for (const Kind& kind : kinds) {
        const Rect frame = app.await(kind.text, kind.text).frame;
        EXPECT_EQ(frame.y, kind.top);
        EXPECT_EQ(frame.maxX(), 1400 - 16);
        app.press(kind.stop, kind.text);
        EXPECT_EQ(app.awaitRequest(kind.call).body, "{}");
    }
    EXPECT_EQ(app.desktop.output({"xdotool", "getwindowfocus"}), std::to_string(editor.id()));

    // Each goes when the host says so, or can no longer say.
    app.host.reply("GET /api/screen", pending({}));
    app.host.reply("GET /api/listen", "{}", 500);
    app.host.pushEvent(event("mic-stopped"));
    for (const std::string& text : {screenPill, listenPill, micPill}) app.awaitGone(text);
    EXPECT_TRUE(app.find(cameraPill));
    app.host.closeStream();
    app.awaitGone(cameraPill);
}

} // namespace
} // namespace tolvi::test
