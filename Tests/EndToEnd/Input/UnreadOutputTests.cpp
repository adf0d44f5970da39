#include "Support/Desktop.h"
#include "TolviBase/System/SerialQueue.h"

#include <csignal>

#include <gmock/gmock.h>
#include <sys/ioctl.h>

namespace tolvi::test {
namespace {

using testing::IsEmpty;

/// Releases come within a second of the end, however the host stopped reading.
constexpr Seconds releaseBound = 1s;

/// Whether the pipe from a program is full, so that its next write waits. A pipe holds 64 KiB, less what whole lines
/// leave over.
bool isFull(Program& program) {
    int unread = 0;
    return ioctl(program.process().output().get(), FIONREAD, &unread) == 0 && unread >= 60000;
}

TEST(UnreadOutput, ADaemonThatNobodyReadsStillLetsGoAtTheEnd) {
    Desktop desktop;
    const std::function<void(Program&)> endings[] = {
        [](Program& daemon) { daemon.closeInput(); },
        [](Program& daemon) { daemon.signal(SIGTERM); },
    };
    for (const auto& end : endings) {
        Program daemon = desktop.startHelper({"input-daemon"});
        daemon.writeLine(R"({"id":1,"argv":["key-down","[\"shift\"]","game"]})");
        // Far more replies than the pipe holds.
        std::string pings;
        for (int count = 0; count < 10000; ++count) pings += std::string(R"({"id":2,"argv":["ping"]})") + '\n';
        daemon.write(toBytes(pings));
        ASSERT_TRUE(eventually([&] { return isFull(daemon); }));
        ASSERT_THAT(desktop.keysDown(), testing::SizeIs(1));

        const Deadline bound(releaseBound);
        end(daemon);
        EXPECT_TRUE(pollUntil(patience, 10ms, [&] { return desktop.keysDown().empty(); }));
        EXPECT_GT(bound.remaining(), 0s);
        EXPECT_EQ(daemon.wait(), 0);
    }
}

TEST(UnreadOutput, ATouchpadNoticesAClosedOutputWhileThePingsGoOn) {
    Desktop desktop;
    Program pad = desktop.startHelper({"touchpad"});
    SerialQueue queue("pings");
    Timer pings(queue);
    pings.repeat(0s, 200ms, [&] { static_cast<void>(writeLine(pad.process().input().get(), R"({"type":"ping"})")); });
    pad.writeLine(R"({"type":"button","button":"left","down":true})");
    ASSERT_TRUE(eventually([&] { return !desktop.buttonsDown().empty(); }));
    pad.closeOutput();
    EXPECT_TRUE(eventually([&] { return desktop.buttonsDown().empty() && !pad.isRunning(); }));
    EXPECT_EQ(pad.wait(), 0);
}

} // namespace
} // namespace tolvi::test
