#include "Support/Printing.h"
#include "Support/TemporaryFolder.h"
#include "Support/Waiting.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/System/LineReader.h"
#include "TolviBase/System/SerialQueue.h"
#include "TolviBase/System/UnixSocket.h"

#include <csignal>

#include <fcntl.h>
#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using testing::ElementsAre;

TEST(SerialQueue, KeepsOrderAndHandsBackAnException) {
    std::vector<int> order;
    SerialQueue queue("io.tolvi.test");
    for (int i = 0; i < 3; ++i) queue.async([&, i] { order.push_back(i); });
    queue.sync([&] { queue.sync([&] { order.push_back(3); }); });
    EXPECT_THAT(order, ElementsAre(0, 1, 2, 3));
    EXPECT_THROW(queue.sync([] { throw std::logic_error("task"); }), std::logic_error);
    // One that nobody waits for ends that task, not the process, and the queue serves on.
    queue.async([] { throw std::runtime_error("lost"); });
    queue.sync([&] { order.push_back(4); });
    EXPECT_THAT(order, ElementsAre(0, 1, 2, 3, 4));
}

TEST(Timer, ACancelWinsOverAnExpiryThatIsAlreadyDue) {
    SerialQueue queue;
    Timer first(queue);
    Timer second(queue);
    int beats = 0;
    first.once(0s, [&] {
        second.cancel();
        first.repeat(1ms, [&] {
            if (++beats == 3) queue.stop();
        });
    });
    second.once(0s, [] { FAIL() << "a cancelled timer fired"; });
    queue.run();
    EXPECT_EQ(beats, 3);
}

TEST(EventSources, DeliverInputUntilItIsReadAndThenASignal) {
    SerialQueue queue;
    Pipe pipe = Pipe::open();
    ASSERT_TRUE(writeAll(pipe.writeEnd.get(), "abc"));
    pipe.writeEnd.close();

    const auto signals = SignalWatch::termination(queue, [&] { queue.stop(); });
    std::string received;
    std::optional<ReadWatch> watch;
    watch.emplace(queue, pipe.readEnd.get(), [&] {
        std::uint8_t byte = 0;
        if (readSome(pipe.readEnd.get(), {&byte, 1}) == 1) return received.push_back(static_cast<char>(byte));
        watch.reset();
        raise(SIGHUP);
    });
    queue.run();
    EXPECT_EQ(received, "abc");
}

TEST(LineSplitter, DropsOnlyTheOverlongLineWhereverThePiecesAreCut) {
    const std::string_view input = "1234\r\n12345\n\n123456789\nend";
    for (std::size_t cut = 0; cut <= input.size(); ++cut) {
        LineSplitter splitter(4);
        splitter.feed(input.substr(0, cut));
        splitter.feed(input.substr(cut));
        splitter.finish();
        Words lines;
        while (const auto line = splitter.next()) lines.push_back(*line);
        EXPECT_THAT(lines, ElementsAre("1234", "", "end")) << cut;
    }
}

TEST(ChildProcess, InheritsNoIgnoredSignalAndNoStrayDescriptor) {
    ignoreBrokenPipes();
    const FileDescriptor stray(fcntl(standardOutput, F_DUPFD, 50));
    const Command command{{"sh", "-c", "cat; test -e /proc/self/fd/50 && echo stray; kill -PIPE $$"}};
    EXPECT_EQ(ChildProcess::run(command, Deadline(patience), "input"), (ChildProcess::Result{128 + SIGPIPE, "input"}));
    EXPECT_FALSE(ChildProcess::run({{"/no/such/program"}}, Deadline(patience)));
}

TEST(ChildProcess, IsKilledWhenItIgnoresTheRequestToStop) {
    ChildProcess child({.words = {"sh", "-c", "trap '' TERM; echo; exec sleep 60"}, .output = Command::Stream::piped});
    ASSERT_TRUE(LineReader(child.output().get(), 10).next());
    EXPECT_EQ(child.stop(10ms).signal, SIGKILL);
}

TEST(Files, APrivateFolderIsNeverALinkOrOpenToOthers) {
    const TemporaryFolder folder;
    EXPECT_TRUE(Files::makePrivateFolder(folder.path() / "own"));
    std::filesystem::create_directory_symlink("own", folder.path() / "link");
    EXPECT_FALSE(Files::makePrivateFolder(folder.path() / "link"));
    std::filesystem::permissions(folder.path() / "own", std::filesystem::perms::all);
    EXPECT_FALSE(Files::makePrivateFolder(folder.path() / "own"));
}

TEST(FileLock, HasOneHolder) {
    const TemporaryFolder folder;
    auto lock = FileLock::take(folder.path() / "lock");
    EXPECT_TRUE(lock);
    EXPECT_FALSE(FileLock::take(folder.path() / "lock"));
    lock.reset();
    EXPECT_TRUE(FileLock::take(folder.path() / "lock"));
}

TEST(UnixSocket, TakesOverAStaleSocketAndKnowsItsPeer) {
    const TemporaryFolder folder;
    const Path path = folder.path() / "socket";
    EXPECT_TRUE(UnixSocket::listen(path));
    EXPECT_FALSE(UnixSocket::connect(path));

    const FileDescriptor listener = UnixSocket::listen(path);
    const FileDescriptor client = UnixSocket::connect(path);
    EXPECT_EQ(UnixSocket::peer(UnixSocket::accept(listener.get()).get()).value().pid, getpid());
}

} // namespace
} // namespace tolvi::test
