#include "TolviBase/Values/Text.h"
#include "TolviMenuBar/Consent/CaptureSharing.h"
#include "TolviMenuBar/MenuBarTest.h"
#include "TolviMenuBar/Overlays/TimedNotice.h"
#include "TolviMenuBar/Popover/QuickPanelPoller.h"
#include "TolviMenuBar/Setup/Permissions.h"

#include <QKeyEvent>
#include <QThread>

namespace tolvi::test {
namespace {

using testing::HasSubstr;

HostEvent micRequest(char letter) {
    HostEvent::MicConsent request;
    request.id = std::string(16, letter);
    request.name = std::string(1, letter);
    return {request};
}

QWidget* shownPanel() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto found = std::ranges::find_if(windows, &QWidget::isVisible);
    return found == windows.end() ? nullptr : *found;
}

TEST_F(MenuBarTest, FourRequestsWaitBehindAnAlertAndTheFifthIsDropped) {
    CaptureSharing mic(context, CaptureSharing::microphone, {});
    for (const char letter : std::string("aabbcdef")) mic.handle(micRequest(letter));
    for (const char* name : {"“a”", "“b”", "“c”", "“d”", "“e”"}) {
        EXPECT_THAT(alertTitle(), HasSubstr(name));
        press("Allow");
    }
    EXPECT_EQ(alertTitle(), "");
}

TEST_F(MenuBarTest, AHeldOrEarlyKeyAnswersNoAlert) {
    CaptureSharing mic(context, CaptureSharing::microphone, {});
    for (const char letter : std::string("abcde")) mic.handle(micRequest(letter));
    const auto escape = [](bool isRepeat) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, {}, isRepeat);
        QWidget* alert = QApplication::activeModalWidget();
        QApplication::sendEvent(alert->focusWidget() ? alert->focusWidget() : alert, &key);
    };
    escape(false);
    for (int i = 0; i < 20; ++i) escape(true);
    EXPECT_THAT(alertTitle(), HasSubstr("“a”"));

    // A fresh press, once the alert has been up a moment, is the user's own.
    ASSERT_TRUE(until([&] {
        escape(false);
        return !Text::includes(alertTitle(), "“a”");
    }));
    ASSERT_TRUE(until([] { return Text::includes(alertTitle(), "“b”"); }));
    escape(true);
    escape(false);
    EXPECT_THAT(alertTitle(), HasSubstr("“b”"));
}

TEST_F(MenuBarTest, RequestsLapseUnansweredOnScreenAndInTheQueue) {
    ASSERT_TRUE(startHost());
    CaptureSharing mic(context, CaptureSharing::microphone, {}, {}, 200ms);
    mic.handle(micRequest('a'));
    mic.handle(micRequest('b'));
    ASSERT_TRUE(until([] { return !alertTitle().ends_with("“a” to be this Mac's microphone?"); }));
    EXPECT_EQ(alertTitle(), "");

    mic.handle(micRequest('c'));
    press("Allow");
    ASSERT_TRUE(until([&] { return !standIn.requests().empty(); }));
    EXPECT_THAT(standIn.requests().front().body, HasSubstr("cccc"));
}

TEST_F(MenuBarTest, APollThatLeftBeforeAWriteIsDroppedHoweverLateItAnswers) {
    const std::string poll = "GET /api/quick-panel";
    std::vector<bool> seen;
    QuickPanelPoller poller(host, [&] { seen.push_back(poller.snapshot()->dnd->on); });
    standIn.hold(poll);
    standIn.reply("PUT /api/quick-panel", R"({"dnd":{"on":true}})");
    ASSERT_TRUE(startHost());

    poller.refresh();
    poller.set(QuickPanelAPI::Switch::dnd(true));
    poller.refresh();
    ASSERT_TRUE(until([&] { return !seen.empty() && !standIn.requests(poll).empty(); }));
    // It leaves after the stale poll and is held in the same way, so that it answers no sooner.
    bool hasAnswered = false;
    standIn.reply(poll, R"({"dnd":{"on":false}})");
    QTimer::singleShot(200ms, &host, [&] {
        host.send(QuickPanelAPI::snapshotRequest(host.endpoint(), host.ticket()), &host,
                  [&](const HostReply&) { hasAnswered = true; });
    });
    ASSERT_TRUE(until([&] { return hasAnswered; }));
    EXPECT_EQ(seen, std::vector{true});
    EXPECT_EQ(standIn.requests(poll).size(), 2U);
}

TEST_F(MenuBarTest, ASnapshotIsDecodedAsideAndPublishedOnTheMainThread) {
    std::string snapshot = R"({"dnd":{"on":true},"padding":")";
    snapshot += std::string(HostReply::maxBody - snapshot.size() - 2, 'x') + "\"}";
    std::vector<bool> seen; // Whether on the main thread.
    QuickPanelPoller poller(host, [&] { seen.push_back(QThread::currentThread() == qApp->thread()); });
    standIn.reply("GET /api/quick-panel", snapshot);
    ASSERT_TRUE(startHost());

    poller.refresh();
    ASSERT_TRUE(until([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, std::vector{true});
    EXPECT_TRUE(poller.snapshot()->dnd->on);
}

TEST_F(MenuBarTest, HoveringDuringTheFadeBringsANoticeBack) {
    platform.look.reducedMotion = false;
    TimedNotice notice(platform.look, 50ms);
    // A fade lasts a moment, which a busy machine may miss.
    ASSERT_TRUE(until([&] {
        if (!shownPanel()) notice.show("file", {.message = {"doc", "A file"}});
        return shownPanel()->windowOpacity() < 1;
    }));
    QWidget* panel = shownPanel();
    QCursor::setPos(panel->geometry().center());
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(panel, &enter);
    const Deadline longerThanAFade(400ms);
    ASSERT_TRUE(until([&] { return longerThanAFade.hasPassed(); }));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowOpacity(), 1);

    QCursor::setPos(0, 500);
    EXPECT_TRUE(until([&] { return !panel->isVisible(); }));
}

TEST_F(MenuBarTest, ANoticeThatReplacesAnotherIgnoresClicksAtFirst) {
    TimedNotice notice(platform.look, 1min);
    std::string opened;
    const auto show = [&](const std::string& id) {
        notice.show(id, {.message = {"doc", id}, .buttons = {{"Open", [&opened, id] { opened += id; }}}});
    };
    show("a");
    const Deadline armed(600ms);
    show("b");
    ASSERT_TRUE(until([&] {
        press("Open", shownPanel());
        return !opened.empty();
    }));
    EXPECT_TRUE(armed.hasPassed());
    EXPECT_EQ(opened, "b");
    EXPECT_FALSE(shownPanel());
}

TEST_F(MenuBarTest, PermissionsAskTheHostSparinglyAndRunOneRequestAtATime) {
    const std::string call = "GET /api/setup/permissions";
    standIn.reply(call, R"({"items":[{"id":"screen","status":"granted"}]})");
    ASSERT_TRUE(startHost());
    FakePermissionSystem system;
    system.grants = {{"com.spotify.client", AutomationGrant::denied}};
    Permissions permissions(system, /*canRelaunch=*/true);
    EXPECT_EQ(permissions.screen(), ScreenCaptureState::missing);
    permissions.refresh(host);
    permissions.refresh(host);
    ASSERT_TRUE(until([&] { return permissions.screen() == ScreenCaptureState::relaunch; }));
    EXPECT_EQ(standIn.requests(call).size(), 1U);
    EXPECT_TRUE(until([&] { return permissions.automation() == AutomationGrant::denied; }));

    std::vector<bool> gotOutcome;
    system.holdsRegistration = true;
    for (int count = 0; count < 2; ++count) {
        permissions.request(MacPermission::screen,
                            [&](const auto& outcome) { gotOutcome.push_back(outcome.has_value()); });
    }
    system.isGranted = true;
    system.registered();
    EXPECT_EQ(gotOutcome, (std::vector{false, true}));
    EXPECT_EQ(permissions.screen(), ScreenCaptureState::granted);
}

} // namespace
} // namespace tolvi::test
