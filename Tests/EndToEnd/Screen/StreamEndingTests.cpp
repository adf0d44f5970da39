#include "Support/FixtureWindow.h"
#include "Support/StreamClient.h"
#include "TolviBase/Values/Text.h"
#include "TolviCore/Status.h"
#include "TolviScreen/Input/InputRecord.h"

#include <csignal>
#include <filesystem>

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

// The capture opens while the encoder is made. Yet when both fail, the encoder's failure is all that is told, whichever
// came first; and the capture's comes after the announcement.
TEST(StreamEnding, AFailureToStartIsToldAsItWasWhenTheCaptureOpenedLast) {
    Desktop desktop;
    // Without the module of the encoder that it is asked for, or with one that fails late.
    const Path lone = desktop.path() / "lone/TolviHelper";
    const Path late = desktop.path() / "late/TolviHelper";
    for (const Path& helper : {lone, late}) {
        std::filesystem::create_directories(helper.parent_path());
        std::filesystem::copy_file(Paths::program("TolviHelper"), helper);
    }
    std::filesystem::copy_file(Paths::fixture("LateModule.so"), late.parent_path() / "TolviHevcEncoder.so");
    const std::string full = desktop.environment.at("DISPLAY");
    const std::string bare = ":" + desktop
                                       .serve({"Xvfb", "-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten",
                                               "tcp", "-noreset", "-extension", "Composite"})
                                       .readLine();

    const auto error = [](const char* code, const char* message) {
        return Json::object({{"t", "helper.error"}, {"code", code}, {"message", message}}).text();
    };
    const std::string encoder = error("encoder", "cannot create the hevc encoder (create(-2))");
    const std::string capture = error("capture", "cannot start capture: the display server lacks Composite");
    const std::tuple<std::string, Path, const char*, std::vector<std::string>> cases[] = {
        {full, lone, "hevc", {encoder}},
        {bare, late, "hevc", {encoder}},
        {bare, lone, "h264", {"helper.ready", capture}},
    };
    for (const auto& [display, helper, codec, told] : cases) {
        desktop.environment["DISPLAY"] = display;
        StreamClient stream(desktop, desktop.start({helper, "screen-stream", "--codec", codec}));
        EXPECT_EQ(stream.wait(), Status::usage);
        std::vector<std::string> messages;
        for (const Json& message : stream.messages) {
            const auto name = message["t"].string().value_or("");
            if (name == "helper.ready") messages.emplace_back(name);
            if (name == "helper.error") messages.push_back(message.text());
        }
        EXPECT_THAT(messages, testing::ElementsAreArray(told)) << helper << " on " << display;
        EXPECT_EQ(stream.messages.front()["t"], told.size() == 1 ? "helper.error" : "helper.ready");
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
