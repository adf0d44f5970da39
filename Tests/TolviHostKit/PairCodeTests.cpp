#include "TolviBase/Values/Json.h"
#include "TolviHostKit/Pairing/PairCode.h"
#include "TolviHostKit/Pairing/PairCodeSchedule.h"
#include "TolviHostKit/Pairing/QRCode.h"

#include <gtest/gtest.h>

namespace tolvi {
namespace {

std::string replyWith(const char* key, const Json& value) {
    return Json::object({{"token", "0123456789abc_-Z"}, {"expiresInMs", 45'000}, {"name", ""}, {"code", "C"}})
        .set(key, value)
        .text();
}

TEST(PairCode, IsWholeOrAbsent) {
    const std::pair<const char*, Json> faults[] = {{"token", std::string(15, 'a')},
                                                   {"token", std::string(65, 'a')},
                                                   {"token", "0123456789abcde."},
                                                   {"expiresInMs", 0},
                                                   {"expiresInMs", 1.5},
                                                   {"name", nullptr},
                                                   {"code", 1},
                                                   {"url", "https://example.org"},
                                                   {"url", "Tolvi://pair?t=1"},
                                                   {"url", 1}};
    for (const auto& [key, value] : faults)
        EXPECT_EQ(PairCodeAPI::parse(replyWith(key, value)), std::nullopt) << value.text();

    const auto code = [](const char* key, const Json& value) {
        return PairCodeAPI::parse(replyWith(key, value)).value();
    };
    EXPECT_EQ(code("remote", "signed-out").remoteState(), PairCode::RemoteState::signedOut);
    EXPECT_EQ(code("remote", "Ready").remoteState(), std::nullopt);
    EXPECT_EQ(code("pairGen", 0).pairGen, 0);
    EXPECT_EQ(code("pairGen", -1).pairGen, std::nullopt);
    EXPECT_EQ(code("pairGen", "3").pairGen, std::nullopt);
    EXPECT_EQ(code("token", std::string(64, '_')).token, std::string(64, '_'));
    EXPECT_EQ(code("url", nullptr).refreshAfter(), 15s);
    EXPECT_EQ(code("expiresInMs", 1).refreshAfter(), 10s);
}

TEST(PairCodeFetch, RetriesOnlyAFirstRefusal) {
    using enum PairCodeFetch::Outcome;
    const std::string good = replyWith("name", "N");
    const struct {
        HostReply reply;
        PairCodeFetch::Outcome outcome;
    } cases[] = {{{}, failed},          {{401, good}, refused}, {{403, ""}, refused},
                 {{201, good}, failed}, {{200, ""}, failed},    {{200, good}, ok}};
    for (const auto& [reply, outcome] : cases) {
        const PairCodeFetch fetch = PairCodeFetch::classify(reply);
        EXPECT_EQ(fetch.outcome, outcome) << reply.status.value_or(0) << " " << reply.body;
        EXPECT_EQ(fetch.code, outcome == ok ? PairCodeAPI::parse(good) : std::nullopt);
        EXPECT_EQ(fetch.retryNow(0), outcome == refused);
        EXPECT_FALSE(fetch.retryNow(1));
    }
}

TEST(QRCode, HasWholeModulesOrNothing) {
    const auto image = QRCode::image("tolvi://pair?t=0123456789abcdef", 8).value();
    EXPECT_EQ(image.width, image.height);
    EXPECT_EQ(image.width % 8, 0);
    EXPECT_FALSE(QRCode::image("tolvi://pair?", 0) || QRCode::image("tolvi://pair?", -8) ||
                 QRCode::image(std::string(3000, 'x'), 8));
}

TEST(PairCodeSchedule, RetriesThreeTimesAndRenewsOnlyWhileVisible) {
    PairCodeSchedule schedule;
    EXPECT_TRUE(schedule.shouldFetch(0s, true, {}, false));
    for (const Seconds wait : {5s, 15s, 45s}) {
        schedule.failed(100s);
        EXPECT_FALSE(schedule.shouldFetch(100s + wait - 0.1s, true, {}, false));
        EXPECT_TRUE(schedule.shouldFetch(100s + wait, true, {}, false));
    }
    schedule.failed(100s);
    EXPECT_FALSE(schedule.shouldFetch(24h, true, {}, false));
    EXPECT_TRUE(schedule.shouldFetch(100s, false, {}, true));

    schedule.began(100s, true);
    EXPECT_FALSE(schedule.gaveUp() || schedule.shouldFetch(100s, true, {}, true));
    schedule.succeeded(100s);
    EXPECT_FALSE(schedule.shouldFetch(129s, true, 30s, false) || schedule.shouldFetch(130s, false, 30s, false));
    EXPECT_TRUE(schedule.shouldFetch(130s, true, 30s, false));
}

} // namespace
} // namespace tolvi
