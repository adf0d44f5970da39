#include "Support/TemporaryFolder.h"
#include "Support/Waiting.h"
#include "TolviBase/System/UnixSocket.h"
#include "TolviPowerDaemon/Server.h"

#include <csignal>
#include <thread>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tolvi::test {
namespace {

using namespace PowerDaemon;
using PowerProtocol::Reply;

struct FakePower final : Power {
    PowerFacts current;
    std::optional<bool> disabled = false;
    bool works = true;

    PowerFacts facts() override { return current; }
    std::optional<bool> isSleepDisabled() override { return disabled; }
    bool setSleepDisabled(bool value) override {
        if (works) disabled = value;
        return works;
    }
};

struct PowerGuard : testing::Test {
    TemporaryFolder folder;
    RecordFile record{folder.path() / "db/tolvi"};
    FakePower power;
    Seconds now{};
    Guard guard{power, record, [this] { return now; }};

    Guard::Next tickAt(Seconds time) {
        now = time;
        return guard.tick();
    }
};

TEST_F(PowerGuard, OnlyTheHoldersHeartbeatsKeepAHold) {
    ASSERT_TRUE(guard.hold(1, 20).ok);
    now = 10s;
    EXPECT_TRUE(guard.heartbeat(1));
    now = 40s;
    EXPECT_FALSE(guard.heartbeat(2));
    guard.clientGone(2);
    EXPECT_EQ(tickAt(45s), Guard::Next::stay);
    EXPECT_EQ(power.disabled, true);
    EXPECT_EQ(tickAt(45.1s), Guard::Next::stay);
    EXPECT_EQ(power.disabled, false);
    EXPECT_FALSE(record.read());

    EXPECT_EQ(tickAt(105s), Guard::Next::stay);
    EXPECT_EQ(tickAt(106s), Guard::Next::exit);
}

TEST_F(PowerGuard, HeatAndALowBatteryEndAHold) {
    const struct {
        PowerFacts facts;
        int floor;
        bool staysAwake;
    } cases[] = {
        {{false, 20}, 20, true},
        {{false, 19}, 20, false},
        {{false, 9}, 5, false},
        {{false, 95}, 150, true},
        {{true, 1}, 20, true},
        {{std::nullopt, 1}, 20, true},
        {{true, 90, Thermal::fair}, 20, true},
        {{true, 90, Thermal::serious}, 20, false},
    };
    for (const auto& row : cases) {
        power.current = {};
        ASSERT_TRUE(guard.hold(1, row.floor).ok);
        power.current = row.facts;
        EXPECT_EQ(tickAt(now), Guard::Next::stay);
        EXPECT_EQ(power.disabled, row.staysAwake) << &row - cases;
    }
}

TEST_F(PowerGuard, SleepThatWasOffBeforeStaysOff) {
    power.disabled = true;
    ASSERT_TRUE(guard.hold(1, 20).ok);
    EXPECT_TRUE(guard.revert("released"));
    EXPECT_EQ(power.disabled, true);
}

TEST_F(PowerGuard, AFailedRevertIsRetriedAndKeepsTheDaemonAlive) {
    ASSERT_TRUE(guard.hold(1, 20).ok);
    power.works = false;
    guard.clientGone(1);
    EXPECT_EQ(tickAt(500s), Guard::Next::stay);

    // A new holder adopts the setting from before the first.
    EXPECT_TRUE(guard.hold(2, 20).ok);
    EXPECT_FALSE(guard.revert("released"));
    power.works = true;
    EXPECT_EQ(tickAt(505s), Guard::Next::stay);
    EXPECT_EQ(power.disabled, false);
    EXPECT_FALSE(record.read());
}

TEST_F(PowerGuard, AFailedTakeIsForgottenOnlyOnceSleepIsKnownToBeOn) {
    power.works = false;
    EXPECT_EQ(guard.hold(1, 20), (Reply{false, "pmset"}));
    EXPECT_FALSE(record.read());

    struct : Power {
        std::optional<bool> disabled = false;
        PowerFacts facts() override { return {}; }
        std::optional<bool> isSleepDisabled() override { return disabled; }
        bool setSleepDisabled(bool) override { return (disabled = std::nullopt).has_value(); }
    } unreadable;
    Guard other(unreadable, record, Clock::uptime);
    EXPECT_EQ(other.hold(1, 20), (Reply{false, "pmset"}));
    EXPECT_TRUE(record.read());
    EXPECT_EQ(other.hold(1, 20), (Reply{false, "pmset"}));
}

TEST_F(PowerGuard, ChangesNothingWithoutARecord) {
    power.disabled.reset();
    EXPECT_EQ(guard.hold(1, 20), (Reply{false, "unreadable"}));

    power.disabled = false;
    std::filesystem::create_directories(folder.path() / "db");
    std::filesystem::create_directory_symlink(folder.path(), folder.path() / "db/tolvi");
    EXPECT_EQ(guard.hold(1, 20), (Reply{false, "record"}));
    EXPECT_EQ(power.disabled, false);
}

/// Takes every caller for Tolvi, so that the test can speak for one, run by the user that `nextUser` names.
struct TrustingHost final : PowerServiceHost {
    explicit TrustingHost(Path path) : socket(std::move(path)) {}

    bool claim() override { return true; }
    FileDescriptor listen() override { return UnixSocket::listen(socket); }
    std::optional<std::uint32_t> trustedCaller(int) override { return nextUser.load(); }
    Path recordFolder() override { return {}; }

    Path socket;
    std::atomic<std::uint32_t> nextUser = 1000;
};

TEST_F(PowerGuard, NeitherGarbageNorSilenceHoldsUpTheServer) {
    TrustingHost host(folder.path() / "socket");
    // Every look at the clock is 100 s later, so the first check after the release finds the daemon idle.
    Guard served(power, record, [t = 0s]() mutable { return t += 100s; });
    int status = -1;
    std::thread serving([&] { status = Server(host, served).run(); });
    ASSERT_TRUE(eventually([&] { return UnixSocket::hasServer(host.socket); }));

    const FileDescriptor silent = UnixSocket::connect(host.socket);
    ASSERT_TRUE(UnixSocket::sendNow(silent.get(), R"({"type":"hold")"));
    for (const std::string_view garbage : {"hold\n", "{\"type\":\"sleep\"}\n", "\xff\n"}) {
        const FileDescriptor talker = UnixSocket::connect(host.socket);
        ASSERT_TRUE(UnixSocket::sendNow(talker.get(), garbage));
        EXPECT_EQ(readToEnd(talker.get()), "") << garbage;
    }
    const FileDescriptor client = UnixSocket::connect(host.socket);
    ASSERT_TRUE(UnixSocket::sendNow(client.get(), "{\"type\":\"hold\",\"floor\":20}\n{\"type\":\"release\"}\n"));
    shutdown(client.get(), SHUT_WR);
    EXPECT_EQ(readToEnd(client.get()), "{\"ok\":true,\"reason\":\"\"}\n{\"ok\":true,\"reason\":\"\"}\n");
    EXPECT_EQ(power.disabled, false);

    serving.join();
    EXPECT_EQ(status, 0);
}

/// One line of a reply; what came before the end when the daemon closed the connection instead.
std::string readLine(int socket) {
    std::string line;
    char c = 0;
    while (waitReadable(socket, Deadline(10s)) && read(socket, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

TEST_F(PowerGuard, NoUserTakesEveryConnectionAndSilentOnesMakeRoom) {
    TrustingHost host(folder.path() / "socket");
    std::atomic<Seconds> clock{};
    Server server(host, guard, [&] { return clock.load(); });
    std::thread serving([&] { server.run(); });
    ASSERT_TRUE(eventually([&] { return UnixSocket::hasServer(host.socket); }));

    const auto connect = [&](std::uint32_t user) {
        host.nextUser = user;
        FileDescriptor socket = UnixSocket::connect(host.socket);
        // Each waits for its answer, so the server has met the one before. A refused one may be closed already.
        static_cast<void>(UnixSocket::sendNow(socket.get(), "{\"type\":\"heartbeat\"}\n"));
        return socket;
    };
    const auto isServed = [](const FileDescriptor& socket) {
        return readLine(socket.get()) == R"({"ok":false,"reason":""})";
    };
    std::vector<FileDescriptor> theirs;
    for (std::size_t i = 0; i < Server::maxSessionsPerUser; ++i) {
        theirs.push_back(connect(1000));
        EXPECT_TRUE(isServed(theirs.back()));
    }
    EXPECT_FALSE(isServed(connect(1000)));
    const FileDescriptor root = connect(0);
    EXPECT_TRUE(isServed(root));
    ASSERT_TRUE(UnixSocket::sendNow(root.get(), "{\"type\":\"hold\",\"floor\":20}\n"));
    EXPECT_EQ(readLine(root.get()), R"({"ok":true,"reason":""})");

    // Later, the silent ones that hold nothing are closed as the next caller comes; the holder stays.
    clock = Server::idleLimit + 1s;
    const FileDescriptor late = connect(1000);
    EXPECT_TRUE(isServed(late));
    EXPECT_EQ(readToEnd(theirs.front().get()), "");
    ASSERT_TRUE(UnixSocket::sendNow(root.get(), "{\"type\":\"release\"}\n"));
    EXPECT_EQ(readLine(root.get()), R"({"ok":true,"reason":""})");

    kill(getpid(), SIGTERM);
    serving.join();
}

} // namespace
} // namespace tolvi::test
