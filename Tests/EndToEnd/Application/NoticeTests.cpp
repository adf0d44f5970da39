#include "EndToEnd/Application/HostWords.h"
#include "Support/RunningApplication.h"
#include "TolviBase/Values/Collections.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using namespace HostWords;
using testing::IsEmpty;

const std::string dropId = "0123456789abcdef01234567";

std::string received(bool canOpen) {
    return Json::object({{"type", "drop-received"},
                         {"id", dropId},
                         {"kind", "image"},
                         {"device", "iphone"},
                         {"canOpen", canOpen}})
        .text();
}

TEST(ApplicationNotices, AReceivedFileIsRevealedOrOpenedByTheHost) {
    const std::string call = "POST /api/drop/received/" + dropId;
    RunningApplication app;
    app.launch();
    app.host.pushEvent(received(false));
    app.pointAt("Show in Folder");
    EXPECT_FALSE(app.find("Open"));
    app.press("Show in Folder");
    app.awaitRequest(call + "/reveal");
    EXPECT_THAT(app.windows(), IsEmpty());

    app.host.reply(call + "/open", "{}", 404);
    app.host.pushEvent(received(true));
    app.press("Open");
    const std::string failure = "Tolvi couldn't find that file any more";
    const Rect frame = app.await(failure, failure).frame;
    EXPECT_NEAR(frame.center().x, 700, 1);
    app.awaitGone(failure);
}

TEST(ApplicationNotices, TheTerminalBannerAndItsRequests) {
    const std::string approve = "POST /api/term/devices/approve";
    const std::string banner = "Terminal open from iPhone, Pixel";
    const std::string asks = "Ada wants to open terminals · AB12 CD34";
    const std::string confirmation = "Allow everything on “Ada”?";
    const std::string allowAll = "Allow everything on this phone";
    RunningApplication app;
    app.switchNoticesOff();
    app.launch();
    const auto request = [&](bool shell) {
        app.host.pushEvent(event("term-approval", {{"id", firstId}, {"code", "AB12 CD34"}, {"shell", shell}}));
        return app.await(asks, asks).frame;
    };
    const auto body = [](std::initializer_list<Json::Field> fields) {
        return Json::object(fields).set("id", firstId).set("code", "AB12 CD34").text();
    };

    EXPECT_EQ(request(false).y, 14);
    app.press("Just this once");
    EXPECT_EQ(app.awaitRequest(approve).body, body({{"once", true}}));

    app.host.pushEvent(R"({"type":"term-state","devices":[{"kind":"iphone"},{"kind":"android","name":"Pixel"}]})");
    const Rect below = request(true);
    EXPECT_EQ(below.y, 14 + below.height + 10);
    app.press(allowAll, asks);
    app.typeUntil(confirmation, {"Return"}, [&] { return !contains(app.windows(), confirmation); });
    app.press(allowAll, asks);
    app.press(allowAll, confirmation);
    EXPECT_EQ(app.awaitRequest(approve, 2).body, body({{"full", true}, {"shell", true}}));

    request(true);
    app.press("Just this once");
    app.await("Ada wants to open terminals");
    app.host.pushEvent(event("term-approval-ended", {{"id", firstId}}));
    EXPECT_TRUE(eventually([&] { return app.windows() == Words{banner}; }));

    request(false);
    app.press("Deny");
    EXPECT_EQ(app.awaitRequest("POST /api/term/devices/deny").body, body({}));
    EXPECT_EQ(app.host.requests(approve).size(), 2U);

    app.press("Disconnect", banner);
    app.awaitRequest("POST /api/term/disconnect-all");
    app.host.pushEvent(R"({"type":"term-state","devices":[]})");
    app.awaitGone(banner);
}

TEST(ApplicationNotices, AnAgentIsPausedAndResumed) {
    const std::string call = "POST /api/agent-screen/control";
    const std::string working = "An agent is using this computer · <b>Bot</b> & Co";
    RunningApplication app;
    app.launch();
    app.host.pushEvent(event("agent-screen", {{"state", "working"}, {"client", "<b>Bot</b> & Co"}}));
    const Rect frame = app.await(working, working).frame;
    EXPECT_EQ(frame.x, 16);
    EXPECT_EQ(frame.y, 10);
    app.press("Pause");
    EXPECT_EQ(app.awaitRequest(call).body, R"({"action":"pause"})");

    app.host.reply(call, "{}", 500);
    app.host.pushEvent(event("agent-screen", {{"state", "paused"}}));
    app.press("Resume");
    app.await("Tolvi couldn't reach the agent");
    EXPECT_EQ(app.awaitRequest(call, 2).body, R"({"action":"resume"})");
    app.host.pushEvent(event("agent-screen", {{"state", "off"}}));
    app.awaitGone("Resume");
}

} // namespace
} // namespace tolvi::test
