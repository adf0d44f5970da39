#include "Support/Desktop.h"
#include "Support/StreamClient.h"
#include "TolviScreen/Input/InputRecord.h"

#include <csignal>

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using testing::IsEmpty;
using testing::Not;

/// One of the programs that inject input, started the way the host starts it. `hold` makes it press Shift, a letter and
/// the first button, by its own input where it has a way to, and by another XTest client where it has none.
struct Injector {
    const char* name;
    std::function<Program(Desktop&)> start;
    std::function<void(Desktop&, Program&)> hold;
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

TEST(KilledInjectors, WhatTheyHeldIsFreedByTheNextStartBeforeItsReadyLine) {
    Desktop desktop;
    const Injector injectors[] = {
        {"input-daemon", startDaemon,
         [](Desktop& on, Program& daemon) {
             daemon.writeLine(R"({"id":1,"argv":["key-down","[\"shift\",\"a\"]","game"]})");
             EXPECT_EQ(daemon.readLine(), R"({"code":0,"id":1})");
             on.output({"xdotool", "mousedown", "1"});
         }},
        {"touchpad", startTouchpad,
         [](Desktop& on, Program& pad) {
             pad.writeLine(R"({"type":"button","button":"left","down":true})");
             on.output({"xdotool", "keydown", "shift+a"});
         }},
        {"screen-stream", startStream,
         [](Desktop&, Program& stream) {
             const InputRecord shift{.kind = InputKind::key, .phase = InputPhase::down, .a = 0xE1};
             const InputRecord letter{.kind = InputKind::key, .phase = InputPhase::down, .a = 0x04};
             const InputRecord button{.kind = InputKind::pointer, .phase = InputPhase::down, .buttons = 1};
             stream.write(InputRecord::packet({shift, letter, button}).value().encoded());
         }},
    };
    for (const Injector& injector : injectors) {
        Program first = injector.start(desktop);
        injector.hold(desktop, first);
        ASSERT_TRUE(eventually([&] { return desktop.keysDown().size() == 2 && !desktop.buttonsDown().empty(); }))
            << injector.name;
        first.signal(SIGKILL);
        first.wait();
        EXPECT_THAT(desktop.keysDown(), Not(IsEmpty())) << injector.name << " left nothing to free";

        Program next = injector.start(desktop);
        EXPECT_THAT(desktop.keysDown(), IsEmpty()) << injector.name;
        EXPECT_THAT(desktop.buttonsDown(), IsEmpty()) << injector.name;
    }
}

} // namespace
} // namespace tolvi::test
