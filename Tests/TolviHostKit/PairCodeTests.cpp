#include "TolviBase/Values/Json.h"
#include "TolviHostKit/Pairing/PairCode.h"
#include "TolviHostKit/Pairing/PairCodeSchedule.h"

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
    EXPECT_EQ(code("url", nullptr).refreshAfter(), 15s);
    EXPECT_EQ(code("expiresInMs", 1).refreshAfter(), 10s);
    EXPECT_EQ(PairCodeFetch::classify({201, replyWith("name", "N")}), PairCodeFetch());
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
