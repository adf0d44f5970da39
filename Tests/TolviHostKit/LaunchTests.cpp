#include "TolviHostKit/Launch/HostBanner.h"
#include "TolviHostKit/Launch/HostLaunchPlan.h"
#include "TolviHostKit/Launch/OutputDecoder.h"
#include "TolviHostKit/Launch/RestartBackoff.h"

#include <set>

#include <gmock/gmock.h>

namespace tolvi {
namespace {

TEST(HostLaunchPlan, FindsTheHostInTheRightOrder) {
    const std::set<Path> files{"/app/MacOS/node", "/app/Resources/host/server.js",
                               "/repo/server.js", "/repo/native/mac/CMakeLists.txt",
                               "/bare/server.js", "/bin/node",
                               "/own/node"};
    const std::string built = " /repo/server.js /repo/native/mac/build/bin/TolviHelper";
    const struct {
        Path executable;
        Environment environment;
        std::string found;
    } cases[] = {
        {"/app/MacOS/Tolvi",
         {{"TOLVI_REPO", ""}, {"TOLVI_NODE", "/own/node"}, {"TOLVI_HELPER", "/h"}, {"NO_COLOR", "0"}},
         "/app/MacOS/node /app/Resources/host/server.js /app/MacOS/TolviHelper"},
        {"/app/MacOS/Tolvi", {{"TOLVI_REPO", "/nothing"}, {"PATH", "/bin"}}, ""},
        {"/app/MacOS/Tolvi",
         {{"TOLVI_REPO", "/bare"}, {"TOLVI_NODE", "/own/node"}, {"TOLVI_HELPER", "/h"}, {"PATH", "/bin"}},
         "/own/node /bare/server.js /h"},
        {"/repo/1/2/3/4/5/6/7/Tolvi", {{"TOLVI_NODE", "/gone"}, {"PATH", ":/usr::/bin:"}}, "/bin/node" + built},
        {"/repo/1/2/3/4/5/6/7/8/Tolvi", {{"PATH", "/bin"}}, ""},
        {"/repo/Tolvi", {}, ""},
        {"/bare/Tolvi", {{"PATH", "/bin"}}, ""},
    };
    for (const auto& row : cases) {
        const auto plan = HostLaunchPlan::resolve(row.executable, "/app/Resources", row.environment,
                                                  [&](const Path& path) { return files.contains(path); });
        EXPECT_EQ(plan ? plan->node.string() + " " + plan->server.string() + " " + plan->helper.string() : "",
                  row.found);
        if (!plan) continue;
        EXPECT_THAT(plan->environment, testing::IsSupersetOf(Environment{
                                           {"TOLVI_HELPER", plan->helper}, {"NO_COLOR", "1"}, {"FORCE_COLOR", "0"}}));
    }
}

TEST(HostBanner, ReadsItsTwoLinesAndNothingElse) {
    HostBanner banner;
    EXPECT_FALSE(banner.feed("PIN:\nPin: 1\nOPEN: x\nopen\n\topen : http://127.0.0.1:"));
    EXPECT_TRUE(banner.feed("9000/ \r"));
    EXPECT_FALSE(banner.feed("\nopen:http://127.0.0.1:9000/\n" + std::string(5000, 'x')));
    EXPECT_FALSE(banner.isReady());
    EXPECT_TRUE(banner.feed("PIN: 012345\r\n"));
    EXPECT_EQ(banner, (HostBanner{"http://127.0.0.1:9000/", "012345", ""}));
    EXPECT_EQ(banner.pinLength(), PinLength::six);
    for (const char* pin : {"012345", "12345", "12a4", "١٢", ""}) EXPECT_FALSE(banner.update(pin)) << pin;
    EXPECT_TRUE(banner.update("1234"));
}

TEST(BannerRedactor, MasksThePinHoweverItIsSpacedOrCut) {
    const std::string mask = "      ••••";
    const std::pair<std::string, std::string> cases[] = {
        {"a\nPIN: 1234\nb", "a\nPIN:" + mask + "\n"},
        {" PIN\t : 1234\r\n", " PIN\t :" + mask + "\r\n"},
        {"50%\rPIN :1234\r", "50%\rPIN :" + mask + "\r"},
        {"PING: 1, your PIN: 1234 PIN: 5\n", "PING: 1, your PIN:" + mask + "\n"},
    };
    for (const auto& [output, echo] : cases) {
        for (std::size_t cut = 0; cut <= output.size(); ++cut) {
            BannerRedactor redactor;
            const std::string first = redactor.feed(output.substr(0, cut));
            EXPECT_EQ(first + redactor.feed(output.substr(cut)), echo) << cut;
        }
    }
    BannerRedactor redactor;
    EXPECT_EQ(redactor.feed(std::string(5000, ' ') + "PIN:"), "");
    EXPECT_EQ(redactor.feed(" 1234\nnext\n"), "next\n");
}

TEST(OutputDecoder, KeepsACharacterThatIsCutAndRepairsTheRest) {
    OutputDecoder decoder;
    std::string text;
    for (const char byte : std::string_view("é€😀\xFFz\xC3z")) text += decoder.feed({&byte, 1});
    EXPECT_EQ(text, "é€😀\uFFFDz\uFFFDz");
}

TEST(RestartBackoff, DoublesToItsCapUntilAStableRun) {
    RestartBackoff backoff;
    for (const Seconds delay : {1s, 2s, 4s, 8s, 16s, 30s, 30s}) EXPECT_EQ(backoff.nextDelay(29.9s), delay);
    backoff.failures = 5000;
    EXPECT_EQ(backoff.nextDelay(0s), 30s);
    EXPECT_EQ(backoff.nextDelay(30s), 1s);
}

} // namespace
} // namespace tolvi
