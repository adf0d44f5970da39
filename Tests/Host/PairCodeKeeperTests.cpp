#include "Host/HostLinkTest.h"
#include "Support/Sandbox.h"

#include <fmt/core.h>

namespace tolvi::test {
namespace {

using namespace testing;

class PairCodeKeeperTest : public HostLinkTest {
protected:
    [[nodiscard]] bool settles() {
        return runUntil([&] { return !keeper.pairSchedule().inFlight; });
    }

    const std::string call = "POST /api/pair-token";
    PairCodeKeeper& keeper = host.pairing();
};

std::string scanned(const Image& image) {
    std::string picture = fmt::format("P5 {} {} 255\n", image.width, image.height);
    for (std::size_t at = 0; at < image.pixels.size(); at += 4) picture += static_cast<char>(image.pixels[at]);
    const Sandbox sandbox;
    return sandbox.output({"zbarimg", "--quiet", "--raw", sandbox.write("code.pgm", picture)});
}

TEST_F(PairCodeKeeperTest, ARefusalAndThenACodeGiveOneCodeThatScans) {
    standIn.replyInTurn(call, {{.status = 401}, {.body = StandInHost::pairCodeReply("FIRST")}});
    ASSERT_TRUE(startHost());
    int changes = 0;
    QObject::connect(&host, &HostProcess::changed, [&] { ++changes; });
    keeper.refreshPairCode(false);
    EXPECT_FALSE(keeper.pairSchedule().inFlight) << "the panel is hidden";

    keeper.setPanelVisible(true);
    keeper.refreshPairCode(false);
    keeper.refreshPairCode(true);
    ASSERT_TRUE(settles());
    EXPECT_THAT(standIn.requests(call), AllOf(SizeIs(2), Each(Field(&StandInHost::Request::accepted, true))));
    EXPECT_THAT(keeper.pairCode(), Optional(Field(&PairCode::code, "FIRST")));
    ASSERT_TRUE(keeper.pairQR());
    EXPECT_EQ(scanned(*keeper.pairQR()), StandInHost::pairingLink);

    keeper.refreshPairCode(true);
    ASSERT_TRUE(settles());
    EXPECT_EQ(changes, 1) << "the same code again is no change";
}

TEST_F(PairCodeKeeperTest, FailuresShow) {
    standIn.reply(call, StandInHost::pairCodeReply("LONG", "tolvi://pair?" + std::string(3000, 'x')));
    ASSERT_TRUE(startHost());
    keeper.refreshPairCode(true);
    ASSERT_TRUE(settles());
    EXPECT_TRUE(keeper.pairCode() && !keeper.pairQR() && keeper.pairCodeFailed());

    standIn.reply(call, "{}", 403);
    keeper.refreshPairCode(true);
    ASSERT_TRUE(settles());
    EXPECT_TRUE(!keeper.pairCode() && keeper.pairCodeFailed());
    EXPECT_EQ(keeper.pairSchedule().failures, 1);
    EXPECT_THAT(standIn.requests(call), SizeIs(3));
}

TEST_F(PairCodeKeeperTest, AStaleCodeIsReplacedOnScreenAndDroppedOffIt) {
    ASSERT_TRUE(startHost());
    keeper.refreshPairCode(true);
    ASSERT_TRUE(settles());
    standIn.reply(call, StandInHost::pairCodeReply("NEXT"));
    keeper.setPanelVisible(true);
    keeper.pairCodeIsStale();
    EXPECT_TRUE(keeper.pairCode());
    ASSERT_TRUE(settles());
    EXPECT_THAT(keeper.pairCode(), Optional(Field(&PairCode::code, "NEXT")));

    keeper.setPanelVisible(false);
    keeper.pairCodeIsStale();
    EXPECT_TRUE(!keeper.pairCode() && !keeper.pairQR() && !keeper.pairCodeFailed());
}

TEST_F(PairCodeKeeperTest, ARequestToAnEarlierLaunchChangesNothing) {
    standIn.hold(call);
    ASSERT_TRUE(startHost());
    keeper.refreshPairCode(true);
    ASSERT_TRUE(runUntil([&] { return !standIn.requests(call).empty(); }));
    host.restart();
    ASSERT_TRUE(becomes({Status::running}));
    EXPECT_EQ(keeper.pairSchedule(), PairCodeSchedule());
    EXPECT_FALSE(keeper.pairCodeFailed());
}

} // namespace
} // namespace tolvi::test
