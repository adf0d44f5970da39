#include "Host/HostLinkTest.h"
#include "TolviHostKit/Sharing/ScreenAPI.h"

#include <csignal>

namespace tolvi::test {
namespace {

using namespace testing;
using HostProcessTest = HostLinkTest;

bool isAlive(int pid) {
    return kill(pid, 0) == 0;
}

TEST_F(HostProcessTest, HandsTheSecretOverOnStandardInputAloneAndMasksThePin) {
    standIn.behave({.banner = "hello\n open : http://localhost:{port}/\r\nPIN : 1234\n"});
    internal::CaptureStdout();
    host.start();
    host.start();
    EXPECT_EQ(host.studioURL(), std::nullopt);
    const bool started = becomes({Status::running});
    const std::string echo = internal::GetCapturedStdout();
    ASSERT_TRUE(started);

    ASSERT_THAT(standIn.launches(), SizeIs(1));
    const auto launch = standIn.launches()[0];
    const std::string port = std::to_string(launch.port);
    EXPECT_THAT(launch.input, MatchesRegex("[0-9a-f]{64}\n"));
    EXPECT_EQ(launch.arguments.strings(), Words{standIn.path() / "server.js"});
    EXPECT_THAT(launch.environment.text(), Not(HasSubstr(launch.input.substr(0, 64))));
    EXPECT_FALSE(launch.environment.has("TOLVI_STUDIO_TICKET"));
    EXPECT_EQ(echo, "hello\n open : http://localhost:" + port + "/\r\nPIN :      ••••\n");
    EXPECT_EQ(host.banner().pin, "1234");
    EXPECT_THAT(host.studioURL("updates"),
                Optional(MatchesRegex("http://127.0.0.1:" + port + "/studio/#t=.{75}&s=updates")));
}

TEST_F(HostProcessTest, RestartsACrashingHostWithBackOffAndANewSecret) {
    std::vector<int> delays;
    QObject::connect(&host, &HostProcess::changed, [&, last = Status()]() mutable {
        const Status status = host.status();
        if (std::exchange(last, status).phase != Status::restarting && status.phase == Status::restarting)
            delays.push_back(status.secondsLeft);
    });
    standIn.behave({.exitCode = 3});
    host.start();
    ASSERT_TRUE(runUntil([&] { return delays.size() == 2; }));
    EXPECT_THAT(delays, ElementsAre(1, 2));
    EXPECT_EQ(host.lastError(), "Host exited with code 3");

    standIn.behave({});
    ASSERT_TRUE(becomes({Status::running}));
    EXPECT_EQ(host.lastError(), "");
    const auto launches = standIn.launches();
    ASSERT_THAT(launches, SizeIs(3));
    EXPECT_THAT(launches[2].input, AllOf(Ne(launches[0].input), Ne(launches[1].input)));

    const std::string oldTicket = host.ticket();
    host.restart();
    EXPECT_FALSE(isAlive(launches[2].pid));
    ASSERT_TRUE(becomes({Status::running}));
    EXPECT_EQ(ask(ScreenAPI::statusRequest(host.endpoint(), oldTicket)).status, 401);
    EXPECT_EQ(ask(ScreenAPI::statusRequest(host.endpoint(), host.ticket())).status, 200);

    kill(standIn.launches().back().pid, SIGKILL);
    ASSERT_TRUE(runUntil([&] { return delays.size() == 3; }));
    EXPECT_EQ(delays[2], 1) << "a restart by hand forgets the failures";
}

TEST_F(HostProcessTest, KeepsTheEndOfWhatADyingHostSaid) {
    standIn.behave({.errors = std::string(700, 'a') + std::string(299, 'b') + "é \n", .exitCode = 1});
    host.start();
    ASSERT_TRUE(runUntil([&] { return host.status().phase == Status::restarting; }));
    EXPECT_EQ(host.lastError(), std::string(299, 'b') + "é");
    host.stop(false);
    EXPECT_EQ(host.status().phase, Status::stopped);
}

TEST_F(HostProcessTest, KillsAHostThatIgnoresTermination) {
    standIn.behave({.ignoresTerm = true});
    for (const bool wait : {true, false}) {
        ASSERT_TRUE(startHost());
        const Deadline grace(1.99s);
        host.stop(wait);
        EXPECT_EQ(host.status().phase, wait ? Status::stopped : Status::running);
        ASSERT_TRUE(becomes({Status::stopped}));
        EXPECT_TRUE(grace.hasPassed());
        EXPECT_FALSE(isAlive(standIn.launches().back().pid));
    }
}

TEST_F(HostProcessTest, SaysWhyThereIsNoHost) {
    HostProcess missing(std::nullopt);
    missing.start();
    EXPECT_EQ(missing.status().phase, Status::unavailable);
    EXPECT_EQ(missing.lastError(), "Node or server.js not found");
    EXPECT_EQ(missing.ticket(), "");

    HostProcess broken(HostLaunchPlan{.node = standIn.path() / "no-node", .server = standIn.path() / "server.js"});
    broken.start();
    EXPECT_EQ(broken.status(), (Status{Status::restarting, 1}));
    EXPECT_THAT(broken.lastError(), HasSubstr("no-node"));
}

} // namespace
} // namespace tolvi::test
