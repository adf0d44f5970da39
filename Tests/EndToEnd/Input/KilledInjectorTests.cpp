#include "Support/Desktop.h"
#include "Support/StreamClient.h"
#include "TolviBase/System/Files.h"
#include "TolviScreen/Input/InputRecord.h"

#include <csignal>

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using testing::IsEmpty;

/// One of the programs that inject input, started the way the host starts it. `hold` makes it hold down what its own
/// input can: keys, a button or both.
struct Injector {
    const char* name;
    std::function<Program(Desktop&)> start;
    std::function<void(Program&)> hold;
    std::size_t keys = 0;
    bool holdsButton = false;
};

Program startDaemon(Desktop& desktop) {
    Program daemon = desktop.startHelper({"input-daemon"});
    EXPECT_EQ((*Json::parse(daemon.readLine()))["type"], "ready");
    return daemon;
}

Program startTouchpad(Desktop& desktop) {
    Program pad = desktop.startHelper({"touchpad"});
    EXPECT_EQ(pad.readLine(), R"({"gestures":true,"type":"ready"})");
    return pad;
}

Program startStream(Desktop& desktop) {
    Program stream = desktop.startHelper({"screen-stream", "--source", "synthetic", "--fps", "5"});
    ScreenPacketReader reader(ScreenProtocol::maxPayload);
    while (true) {
        reader.append(stream.read(1));
        for (const ScreenPacket& packet : reader.drain()) {
            if (packet.type() == ScreenPacketType::control) {
                EXPECT_EQ(packet.object().value()["t"], "helper.ready");
                return stream;
            }
        }
    }
}

void holdInStream(Program& stream) {
    const InputRecord shift{.kind = InputKind::key, .phase = InputPhase::down, .a = 0xE1};
    const InputRecord letter{.kind = InputKind::key, .phase = InputPhase::down, .a = 0x04};
    const InputRecord button{.kind = InputKind::pointer, .phase = InputPhase::down, .buttons = 1};
    stream.write(InputRecord::packet({shift, letter, button}).value().encoded());
}

const std::vector<Injector>& injectors() {
    static const std::vector<Injector> all{
        {"input-daemon", startDaemon,
         [](Program& daemon) {
             daemon.writeLine(R"({"id":1,"argv":["key-down","[\"shift\",\"a\"]","game"]})");
             EXPECT_EQ(daemon.readLine(), R"({"code":0,"id":1})");
         },
         2, false},
        {"touchpad", startTouchpad,
         [](Program& pad) { pad.writeLine(R"({"type":"button","button":"left","down":true})"); }, 0, true},
        {"screen-stream", startStream, holdInStream, 2, true},
    };
    return all;
}

TEST(KilledInjectors, WhatTheyHeldIsFreedByTheNextStartBeforeItsReadyLine) {
    Desktop desktop;
    for (const Injector& injector : injectors()) {
        Program first = injector.start(desktop);
        injector.hold(first);
        const auto holds = [&] {
            return desktop.keysDown().size() == injector.keys && desktop.buttonsDown().empty() != injector.holdsButton;
        };
        ASSERT_TRUE(eventually(holds)) << injector.name;
        first.signal(SIGKILL);
        first.wait();
        EXPECT_TRUE(holds()) << injector.name << " left nothing to free";

        Program next = injector.start(desktop);
        EXPECT_THAT(desktop.keysDown(), IsEmpty()) << injector.name;
        EXPECT_THAT(desktop.buttonsDown(), IsEmpty()) << injector.name;
    }
}

// A start frees only what those that have gone held: a live stream keeps its keys and its button while a daemon and a
// touchpad come and go, and so does another program that holds a key through XTest.
TEST(KilledInjectors, AStartLeavesAloneWhatALiveOneHolds) {
    Desktop desktop;
    Program stream = startStream(desktop);
    holdInStream(stream);
    ASSERT_TRUE(eventually([&] { return desktop.keysDown().size() == 2 && !desktop.buttonsDown().empty(); }));
    const std::vector<int> streams = desktop.keysDown();
    desktop.output({"xdotool", "keydown", "ctrl"});
    const std::vector<int> keys = desktop.keysDown();
    ASSERT_EQ(keys.size(), 3U);
    std::vector<int> others;
    std::ranges::set_difference(keys, streams, std::back_inserter(others));
    const std::vector<int> buttons = desktop.buttonsDown();

    for (const auto& start : {startDaemon, startTouchpad}) {
        Program next = start(desktop);
        EXPECT_EQ(desktop.keysDown(), keys);
        EXPECT_EQ(desktop.buttonsDown(), buttons);
        next.closeInput();
        EXPECT_EQ(next.wait(), 0);
        EXPECT_EQ(desktop.keysDown(), keys);
        EXPECT_EQ(desktop.buttonsDown(), buttons);
    }

    stream.signal(SIGKILL);
    stream.wait();
    Program daemon = startDaemon(desktop);
    EXPECT_EQ(desktop.keysDown(), others);
    EXPECT_THAT(desktop.buttonsDown(), IsEmpty());
}

// A key that `key-down` holds for the host outlives its process by design, until its `key-up`: no start beside it lets
// go of it, neither that of a daemon, a touchpad or a stream nor one that frees what such a one held when it was
// killed.
TEST(KilledInjectors, AKeyDownForTheHostOutlivesEveryStartBesideIt) {
    Desktop desktop;
    ASSERT_EQ(desktop.helper({"key-down", R"(["ctrl"])", "game"}), Result{});
    const std::vector<int> control = desktop.keysDown();
    ASSERT_EQ(control.size(), 1U);
    for (const Injector& injector : injectors()) {
        Program first = injector.start(desktop);
        ASSERT_EQ(desktop.keysDown(), control) << injector.name;
        injector.hold(first);
        ASSERT_TRUE(eventually([&] {
            return desktop.keysDown().size() == control.size() + injector.keys &&
                   desktop.buttonsDown().empty() != injector.holdsButton;
        })) << injector.name;
        first.signal(SIGKILL);
        first.wait();

        Program next = injector.start(desktop);
        EXPECT_EQ(desktop.keysDown(), control) << injector.name;
        EXPECT_THAT(desktop.buttonsDown(), IsEmpty()) << injector.name;
    }
    EXPECT_EQ(desktop.helper({"key-up", R"(["ctrl"])", "game"}), Result{});
    EXPECT_THAT(desktop.keysDown(), IsEmpty());
}

// From reading the records to letting go of what they name, a start holds their lock alone, and a live one's press
// waits for it; else a key that a killed one's record names, pressed by a live one meanwhile, would be let go of. A
// press holds the lock shared until the server has it, and a start that cannot have it soon frees nothing. The test
// holds the lock as the other side would.
TEST(KilledInjectors, NoStartLetsGoOfAPressOnItsWay) {
    Desktop desktop;
    const Path lock = desktop.path() / "run/tolvi/input-holds.lock";
    Program daemon = startDaemon(desktop);
    {
        const auto alone = FileLock::take(lock);
        ASSERT_TRUE(alone);
        daemon.writeLine(R"({"id":1,"argv":["key-down","[\"shift\"]","game"]})");
        EXPECT_FALSE(daemon.hasOutput(300ms));
        EXPECT_THAT(desktop.keysDown(), IsEmpty());
    }
    EXPECT_EQ(daemon.readLine(), R"({"code":0,"id":1})");
    const std::vector<int> shift = desktop.keysDown();
    ASSERT_EQ(shift.size(), 1U);
    daemon.signal(SIGKILL);
    daemon.wait();
    {
        const auto pressing = FileLock::take(lock, 0s, FileLock::Mode::shared);
        ASSERT_TRUE(pressing);
        Program next = startDaemon(desktop);
        EXPECT_EQ(desktop.keysDown(), shift);
    }
    Program last = startDaemon(desktop);
    EXPECT_THAT(desktop.keysDown(), IsEmpty());
}

} // namespace
} // namespace tolvi::test
