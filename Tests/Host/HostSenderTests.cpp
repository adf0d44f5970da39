#include "Host/HostLinkTest.h"
#include "TolviBase/Values/Crypto.h"
#include "TolviBase/Values/Encoding.h"
#include "TolviHostKit/API/ArrangeAPI.h"
#include "TolviHostKit/API/BackupAPI.h"
#include "TolviHostKit/API/LinksAPI.h"
#include "TolviHostKit/API/QuickPanelAPI.h"
#include "TolviHostKit/Pairing/CableConsentAPI.h"
#include "TolviHostKit/Pairing/RemotePairingAPI.h"
#include "TolviHostKit/Sharing/AgentScreenAPI.h"
#include "TolviHostKit/Sharing/CameraAPI.h"
#include "TolviHostKit/Sharing/DropAPI.h"
#include "TolviHostKit/Sharing/ListenAPI.h"
#include "TolviHostKit/Sharing/ScreenAPI.h"
#include "TolviHostKit/Sharing/TermAPI.h"

#include <QNetworkProxy>
#include <QTcpServer>
#include <fcntl.h>

namespace tolvi::test {
namespace {

using namespace testing;
using HostSenderTest = HostLinkTest;

constexpr const char* id = "0123456789abcdef";

TEST_F(HostSenderTest, EveryRequestArrivesAsBuiltWithAGoodTicket) {
    ASSERT_TRUE(startHost());
    const std::string e = host.endpoint();
    const auto t = [&] { return host.ticket(); };
    const HostEvent::TermAsk shell{id, "09AF 1B2C", true};
    const std::string consent = R"({"allow":true,"id":"0123456789abcdef","remember":false})";
    const std::string denial = R"({"allow":false,"id":"0123456789abcdef"})";
    const struct {
        std::optional<HostRequest> request;
        std::string call;
        std::string body;
        Seconds timeout = 5s;
        bool isMarked = true;
    } cases[] = {
        {SecurityAPI::setPinLengthRequest(e, PinLength::six, t()), "PUT /api/security", R"({"pinLength":6})"},
        {SecurityAPI::revokeAllRequest(e, t()), "POST /api/sessions/revoke-all", "{}"},
        {QuickPanelAPI::snapshotRequest(e, t()), "GET /api/quick-panel"},
        {QuickPanelAPI::switchRequest(e, t(), QuickPanelAPI::Switch::keepAwake("off")), "PUT /api/quick-panel",
         R"({"keepAwake":"off"})"},
        {QuickPanelAPI::switchRequest(e, t(), QuickPanelAPI::Switch::dnd(false)), "PUT /api/quick-panel",
         R"({"dnd":false})"},
        {QuickPanelAPI::focusRequest(e, t(), "cli-0123456789abcdef"), "POST /api/dev/focus",
         R"({"sessionId":"cli-0123456789abcdef"})"},
        {ScreenAPI::statusRequest(e, t()), "GET /api/screen"},
        {ScreenAPI::startRequest(e, std::nullopt, t()), "POST /api/screen/start", "{}"},
        {ScreenAPI::startRequest(e, id, t()), "POST /api/screen/start", R"({"phone":"0123456789abcdef"})"},
        {ScreenAPI::stopRequest(e, t()), "POST /api/screen/stop", "{}"},
        {ScreenAPI::consentRequest(e, id, true, false, t()), "POST /api/screen/consent", consent},
        {ListenAPI::statusRequest(e, t()), "GET /api/listen"},
        {ListenAPI::stopRequest(e, t()), "POST /api/listen/stop", "{}"},
        {ListenAPI::consentRequest(e, id, true, false, t()), "POST /api/listen/consent", consent},
        {MicAPI::stopRequest(e, t()), "POST /api/mic/stop", "{}"},
        {MicAPI::consentRequest(e, id, true, false, t()), "POST /api/mic/consent", consent},
        {CameraAPI::stopRequest(e, t()), "POST /api/camera/stop", "{}"},
        {CameraAPI::consentRequest(e, id, true, false, t()), "POST /api/camera/consent", consent},
        {RemotePairingAPI::statusRequest(e, t()), "GET /api/remote/pairing"},
        {RemotePairingAPI::answerRequest(e, id, false, t()), "POST /api/remote/pairing", denial},
        {CableConsentAPI::statusRequest(e, t()), "GET /api/cable/consent"},
        {CableConsentAPI::answerRequest(e, id, false, t()), "POST /api/cable/consent", denial},
        {PairCodeAPI::request(e, t()), "POST /api/pair-token"},
        {TermAPI::answerRequest(e, shell, TermAPI::Answer::full, t()), "POST /api/term/devices/approve",
         R"({"code":"09AF 1B2C","full":true,"id":"0123456789abcdef","shell":true})"},
        {TermAPI::answerRequest(e, {id, shell.code}, TermAPI::Answer::once, t()), "POST /api/term/devices/approve",
         R"({"code":"09AF 1B2C","id":"0123456789abcdef","once":true})"},
        {TermAPI::answerRequest(e, shell, TermAPI::Answer::deny, t()), "POST /api/term/devices/deny",
         R"({"code":"09AF 1B2C","id":"0123456789abcdef"})"},
        {TermAPI::disconnectAllRequest(e, t()), "POST /api/term/disconnect-all", "{}"},
        {ArrangeAPI::statusRequest(e, t()), "GET /api/arrange/auto"},
        {ArrangeAPI::runRequest(e, std::nullopt, t()), "POST /api/arrange/auto/run", "{}", 30s},
        {ArrangeAPI::runRequest(e, "dev", t()), "POST /api/arrange/auto/run", R"({"preset":"dev"})", 30s},
        {ArrangeAPI::undoRequest(e, t()), "POST /api/arrange/auto/undo", "{}", 30s},
        {ArrangeAPI::mosaicLayoutRequest(e, "side", t()), "POST /api/mosaic/action",
         R"({"layout":"side","op":"layout"})", 30s},
        {ArrangeAPI::mosaicPauseRequest(e, false, t()), "POST /api/mosaic/action", R"({"op":"resume"})", 30s},
        {ArrangeAPI::mosaicScopeRequest(e, "all", t()), "POST /api/mosaic/scope", R"({"scope":{"all":true}})", 30s},
        {ArrangeAPI::mosaicScopeRequest(e, "frontApp", t()), "POST /api/mosaic/scope", R"({"front":true})", 30s},
        {ArrangeAPI::mosaicScopeRequest(e, "finder", t()), "POST /api/mosaic/scope",
         R"({"scope":{"groups":["finder"]}})", 30s},
        {ArrangeAPI::mosaicScopeRequest(e, "m1", t()), "POST /api/mosaic/scope", R"({"preset":"m1"})", 30s},
        {AgentScreenAPI::controlRequest(e, AgentScreenAPI::Action::resume, t()), "POST /api/agent-screen/control",
         R"({"action":"resume"})"},
        {DropAPI::actionRequest(e, "0123456789abcdef01234567", DropAPI::Action::open, t()),
         "POST /api/drop/received/0123456789abcdef01234567/open", "", 10s},
        {BackupAPI::request(e, t()), "GET /api/backup", "", 5s, false},
        {LinksAPI::request(e, t()), "GET /api/links", "", 3s, false},
    };
    for (auto row : cases) {
        SCOPED_TRACE(row.call + " " + row.body);
        ASSERT_TRUE(row.request);
        EXPECT_EQ(std::exchange(row.request->timeout, patience), row.timeout);
        ASSERT_EQ(ask(row.request).status, 200);
        const auto seen = standIn.requests().back();
        EXPECT_EQ(seen.call, row.call);
        EXPECT_EQ(seen.body, row.body);
        EXPECT_TRUE(seen.accepted);
        EXPECT_EQ(seen.headers["x-tolvi"], row.isMarked ? Json("1") : Json());
        EXPECT_EQ(seen.headers["content-type"], row.body.empty() ? Json() : Json("application/json"));
    }
}

TEST_F(HostSenderTest, ABadArgumentOpensNoConnection) {
    ASSERT_TRUE(startHost());
    const std::string e = host.endpoint();
    const std::string t = host.ticket();
    for (const auto& request : {
             ScreenAPI::consentRequest(e, "0123456789ABCDEF", true, true, t),
             MicAPI::consentRequest(e, "0123456789abcdef\n", true, true, t),
             CableConsentAPI::answerRequest(e, "0123456789abcde", true, t),
             TermAPI::answerRequest(e, {id, "09af 1b2c"}, TermAPI::Answer::deny, t),
             QuickPanelAPI::focusRequest(e, t, "a-b-0123456789abcdef"),
             DropAPI::actionRequest(e, "../../0123456789abcdef01", DropAPI::Action::open, t),
             DropAPI::outboxRequest(e, "big", DropAPI::outboxMaxBytes + 1, t),
             DropAPI::outboxRequest(e, "negative", -1, t),
             ArrangeAPI::runRequest(e, "Dev", t),
             ArrangeAPI::mosaicLayoutRequest(e, "Grid", t),
             ArrangeAPI::mosaicScopeRequest(e, "m", t),
             ScreenAPI::statusRequest("8620", t),
         }) {
        EXPECT_FALSE(request);
        EXPECT_EQ(ask(request), HostReply());
    }
    EXPECT_THAT(standIn.requests(), IsEmpty());
}

TEST_F(HostSenderTest, ATicketFollowsNeitherAProxyNorARedirect) {
    QTcpServer elsewhere;
    ASSERT_TRUE(elsewhere.listen(QHostAddress::LocalHost));
    const std::string address = "http://127.0.0.1:" + std::to_string(elsewhere.serverPort());
    qputenv("http_proxy", address.c_str());
    QNetworkProxy::setApplicationProxy({QNetworkProxy::HttpProxy, "127.0.0.1", elsewhere.serverPort()});
    standIn.replyInTurn("GET /api/screen", {{.status = 307, .headers = Json::object({{"Location", address}})}});
    ASSERT_TRUE(startHost());

    EXPECT_EQ(ask(ScreenAPI::statusRequest(host.endpoint(), host.ticket())).status, 307);
    EXPECT_FALSE(elsewhere.hasPendingConnections());
}

TEST_F(HostSenderTest, RepliesReachOnlyALivingOwnerAndSilenceIsNoReply) {
    standIn.reply("POST /api/arrange/auto/run", R"({"code":"locked"})", 423);
    standIn.hold("GET /api/screen");
    ASSERT_TRUE(startHost());
    {
        QObject owner;
        host.send(ListenAPI::statusRequest(host.endpoint(), host.ticket()), &owner,
                  [](const HostReply&) { ADD_FAILURE(); });
    }
    host.send(ListenAPI::stopRequest(host.endpoint(), host.ticket()));
    ASSERT_TRUE(runUntil([&] { return standIn.requests().size() == 2; }));
    EXPECT_EQ(ask(ArrangeAPI::runRequest(host.endpoint(), std::nullopt, host.ticket())),
              (HostReply{423, R"({"code":"locked"})"}));

    auto unanswered = ScreenAPI::statusRequest(host.endpoint(), host.ticket());
    unanswered->timeout = 100ms;
    EXPECT_EQ(ask(unanswered), HostReply());
    host.stop(true);
    EXPECT_EQ(ask(ScreenAPI::statusRequest(host.endpoint(), host.ticket())), HostReply());
}

TEST_F(HostSenderTest, AReplyTooLongIsNoAnswer) {
    const std::string longest(HostReply::maxBody, ' ');
    standIn.reply("GET /api/listen", longest);
    standIn.reply("GET /api/screen", longest + ' ');
    ASSERT_TRUE(startHost());
    EXPECT_EQ(ask(ListenAPI::statusRequest(host.endpoint(), host.ticket())), (HostReply{200, longest}));
    EXPECT_EQ(ask(ScreenAPI::statusRequest(host.endpoint(), host.ticket())), HostReply());
}

TEST_F(HostSenderTest, UploadsRunSideBySideAndHoldUpNothingElse) {
    const std::string call = "POST /api/drop/outbox";
    const std::string content(asText(Crypto::randomBytes(3 << 20)));
    std::vector<std::optional<int>> statuses;
    const auto upload = [&](const Path& file, std::int64_t size) {
        host.upload(DropAPI::outboxRequest(host.endpoint(), "a+b &é%41.bin", size, host.ticket()),
                    FileDescriptor(open(file.c_str(), O_RDONLY | O_CLOEXEC)), &host,
                    [&](const HostReply& reply) { statuses.push_back(reply.status); });
    };
    standIn.hold(call);
    ASSERT_TRUE(startHost());

    upload(standIn.write("big", content), std::ssize(content));
    ASSERT_TRUE(runUntil([&] { return standIn.requests(call).size() == 1; }));
    const auto seen = standIn.requests(call)[0];
    EXPECT_EQ(seen.url, "/api/drop/outbox?name=a%2Bb%20%26%C3%A9%2541.bin&size=3145728");
    EXPECT_EQ(seen.headers["content-type"], Json("application/octet-stream"));
    EXPECT_EQ(seen.sha256, Hex::encode(Crypto::sha256(asBytes(content))));

    const Path empty = standIn.write("empty", "");
    for (int count = 0; count < 9; ++count) upload(empty, 0);
    ASSERT_TRUE(runUntil([&] { return standIn.requests(call).size() == 10; }));
    EXPECT_EQ(ask(ScreenAPI::statusRequest(host.endpoint(), host.ticket())).status, 200);
    standIn.reply(call, "{}", 201);
    ASSERT_TRUE(runUntil([&] { return statuses.size() == 10; }));
    EXPECT_THAT(statuses, Each(201));

    upload(standIn.path() / "missing", 5);
    upload(standIn.write("shrunk", "abc"), 5);
    ASSERT_TRUE(runUntil([&] { return statuses.size() == 12; }));
    EXPECT_THAT(std::vector(statuses.begin() + 10, statuses.end()), Each(Eq(std::nullopt)));
}

} // namespace
} // namespace tolvi::test
