#include "Support/FixtureWindow.h"
#include "Support/StreamClient.h"
#include "TolviBase/Values/Text.h"
#include "TolviScreen/Input/InputRecord.h"

#include <csignal>

#include <gmock/gmock.h>
#include <sys/ioctl.h>

namespace tolvi::test {
namespace {

/// The stream ends within 1.5 s of its stop; the rest is for a loaded machine.
constexpr Seconds stopBound = 1.5s + 1s;

TEST(StreamEnding, TypingThatIsStillQueuedIsDroppedOnEveryWayOut) {
    Desktop desktop;
    // None of them is on the layout, so each chunk of them remaps keys.
    std::string letters;
    while (Text::toScalars(letters).size() < 200) letters += "абвгдежзийклмнопрстуфхцчшщыэюя";
    const std::function<void(StreamClient&)> endings[] = {
        [](StreamClient& stream) { stream.send(ScreenPacket::bye("done")); },
        [](StreamClient& stream) { stream.program().closeInput(); },
        [](StreamClient& stream) { stream.program().signal(SIGTERM); },
    };
    for (const auto& end : endings) {
        FixtureWindow window(desktop);
        StreamClient stream(desktop, {"--source", "synthetic", "--fps", "5"});
        stream.input(InputRecord::text(letters, 0));
        ASSERT_TRUE(eventually([&] { return !window.content("text").empty(); }));

        const Deadline bound(stopBound);
        end(stream);
        ASSERT_TRUE(stream.program().process().wait(Deadline(patience)));
        EXPECT_GT(bound.remaining(), 0s);
        const std::string typed = window.content("text");
        EXPECT_LT(Text::toScalars(typed).size(), 200U);
        EXPECT_EQ(window.content("text"), typed) << "typed after the stream had ended";
        EXPECT_THAT(desktop.keysDown(), testing::IsEmpty());
    }
}

TEST(StreamEnding, AStreamThatNobodyReadsEndsAtTheEndOfItsInput) {
    Sandbox sandbox;
    StreamClient stream(sandbox, {"--source", "synthetic", "--fps", "60", "--width", "1920", "--height", "1080"});
    // Its packets are larger than what the pipe has left by then, so its writer waits.
    ASSERT_TRUE(eventually([&] {
        int unread = 0;
        return ioctl(stream.program().process().output().get(), FIONREAD, &unread) == 0 && unread >= 48000;
    }));
    stream.program().closeInput();
    EXPECT_TRUE(stream.program().process().wait(Deadline(patience)));
}

} // namespace
} // namespace tolvi::test
