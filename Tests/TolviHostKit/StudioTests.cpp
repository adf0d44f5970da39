#include "TolviHostKit/Studio/StudioLink.h"
#include "TolviHostKit/Studio/StudioSecret.h"
#include "TolviHostKit/Studio/StudioTicket.h"

#include <gmock/gmock.h>

namespace tolvi {
namespace {

using namespace testing;

TEST(StudioTicket, CountsMillisecondsInBase36AndSurvivesAFailingSource) {
    EXPECT_THAT(StudioTicket::mint("secret", 1s, "n"), StartsWith("rs.n."));
    EXPECT_THAT(StudioTicket::mint("secret", -5s, "n"), StartsWith("0.n."));
    const auto failing = [](std::span<std::uint8_t>) { return -1; };
    EXPECT_NE(StudioTicket::mint("secret", 1s, std::nullopt, failing),
              StudioTicket::mint("secret", 1s, std::nullopt, failing));

    HostRequest request;
    StudioTicket::authorize(request, "");
    EXPECT_THAT(request.headers, IsEmpty());
}

TEST(StudioSecret, AHostThatIsGoneRaisesNoSignal) {
    Pipe pipe = Pipe::open();
    pipe.readEnd.close();
    EXPECT_FALSE(StudioSecret::send(StudioSecret::generate(), std::move(pipe.writeEnd)));
}

TEST(StudioLink, TakesOnlyThePortOfTheEndpoint) {
    EXPECT_EQ(StudioLink::url("https://example.org:9001/x", "T", "updates"),
              "http://127.0.0.1:9001/studio/#t=T&s=updates");
    EXPECT_EQ(StudioLink::url("http://localhost", "T", "other"), "http://127.0.0.1:8620/studio/#t=T");
    for (const char* endpoint : {"", "8620", "localhost:8620", "http://", "http://h:70000", "http://a b/"}) {
        EXPECT_EQ(StudioLink::url(endpoint, "T"), std::nullopt) << endpoint;
    }
}

TEST(StudioLink, KeepsTheWindowOnTheStudioAndOffThisComputer) {
    using enum StudioLink::Decision;
    const auto expect = [](StudioLink::Decision decision, std::initializer_list<std::string> addresses) {
        for (const auto& address : addresses)
            EXPECT_EQ(StudioLink::decide(address, 9001, {"192.0.2.7"}), decision) << address;
    };
    const std::string host = "http://127.0.0.1:9001";
    expect(allow, {"about:blank", host + "/studio", host + "/studio/#t=%2e", "HTTP://127.0.0.1:9001/studio/a/b?c"});
    expect(external, {"https://example.org/a", "http://192.0.2.8:9001/studio/", "mailto:a@example.org"});
    expect(cancel, {"",
                    "/studio/",
                    "about:config",
                    "file:///etc/passwd",
                    "data:,x",
                    "javascript:f()",
                    "https:///x",
                    host + "/api/events",
                    host + "/studios",
                    host + "/studio/../api",
                    host + "/studio/./a",
                    host + "/studio/%2E%2e/api",
                    host + "/studio/a%2Fb",
                    host + "/studio/a\\b",
                    host + "/studio/?%5C",
                    "http://me@127.0.0.1:9001/studio/",
                    "http://127.0.0.1:9002/studio/",
                    "https://127.0.0.1:9001/studio/",
                    "http://LOCALHOST./",
                    "http://%6cocalhost/",
                    "http://a.localhost/",
                    "http://mac.local/",
                    "http://[::1]/",
                    "http://[::ffff:127.0.0.1]/",
                    "http://[::FFFF:7f00:1]/",
                    "http://0.0.0.0/",
                    "http://192.0.2.7/"});
    EXPECT_THAT(StudioLink::interfaceAddresses(), Contains("127.0.0.1"));
}

} // namespace
} // namespace tolvi
