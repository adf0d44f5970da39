#include "Support/FixtureWindow.h"
#include "Support/StreamClient.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Text.h"
#include "TolviCore/Status.h"
#include "TolviScreen/Input/InputRecord.h"

#include <csignal>
#include <filesystem>

#include <gmock/gmock.h>
#include <sys/ioctl.h>

namespace tolvi::test {
namespace {

/// The stream ends within 2 s of its stop, whatever the focused app does; the rest is for a loaded machine.
constexpr Seconds stopBound = 2s + 1s;

/// Input packets of at most 64 records each, and a bye, in one write.
Bytes withBye(const std::vector<InputRecord>& records) {
    Bytes bytes;
    for (std::size_t first = 0; first < records.size(); first += ScreenProtocol::maxInputRecords) {
        const auto end = records.begin() + std::min(records.size(), first + ScreenProtocol::maxInputRecords);
        const Bytes packet = InputRecord::packet({records.begin() + first, end}).value().encoded();
        bytes.insert(bytes.end(), packet.begin(), packet.end());
    }
    const Bytes bye = ScreenPacket::bye("done").encoded();
    bytes.insert(bytes.end(), bye.begin(), bye.end());
    return bytes;
}

// What came before the end is typed, in order and at the usual pace: text that needs keys of its own (none of this
// Cyrillic is on the layout) and text on the layout's keys, with a key between them, in one write with a bye, or
// followed by the end of input or by SIGTERM once the stream has begun to act on it.
TEST(StreamEnding, TextBeforeTheEndIsTypedInOrderOnEveryWayOut) {
    Desktop desktop;
    std::vector<InputRecord> records = InputRecord::text("привет, ", 0);
    records.push_back({.kind = InputKind::key, .phase = InputPhase::down, .a = 0x04});
    records.push_back({.kind = InputKind::key, .phase = InputPhase::up, .a = 0x04});
    const std::vector<InputRecord> more = InputRecord::text(" мир and world", 0);
    records.insert(records.end(), more.begin(), more.end());
    const std::string expected = "привет, a мир and world";
    const std::pair<const char*, std::function<void(StreamClient&, FixtureWindow&)>> endings[] = {
        {"bye", [&](StreamClient& stream, FixtureWindow&) { stream.program().write(withBye(records)); }},
        {"end of input",
         [&](StreamClient& stream, FixtureWindow&) {
             stream.input(records);
             stream.program().closeInput();
         }},
        {"SIGTERM",
         [&](StreamClient& stream, FixtureWindow& window) {
             // One write that the stream reads at once, and acts on in order.
             stream.input(records);
             ASSERT_TRUE(eventually([&] { return !window.content("text").empty(); }));
             stream.program().signal(SIGTERM);
         }},
    };
    for (const auto& [name, end] : endings) {
        FixtureWindow window(desktop);
        StreamClient stream(desktop, {"--source", "synthetic", "--fps", "5"});
        const Seconds start = Clock::uptime();
        end(stream, window);
        ASSERT_TRUE(stream.program().process().wait(Deadline(patience)));
        const Seconds took = Clock::uptime() - start;
        RecordProperty(std::string("exit after ") + name + " (ms)", static_cast<int>(took.count() * 1000));
        EXPECT_LT(took, stopBound) << name;
        EXPECT_EQ(window.content("text"), expected) << name;
        // Nothing of the stream's comes after a key typed now by another program.
        desktop.output({"xdotool", "type", "."});
        ASSERT_TRUE(eventually([&] { return window.content("text") != expected; }));
        EXPECT_EQ(window.content("text"), expected + ".") << name;
        EXPECT_THAT(desktop.keysDown(), testing::IsEmpty()) << name;
    }
}

// An app that never answers the window manager's ping: typing waits for it after each chunk, but no way out waits for
// it longer than the stop's bound, and the keys borrowed for the text are given back.
TEST(StreamEnding, EveryWayOutIsBoundedWhateverTheFocusedAppDoes) {
    Desktop desktop;
    std::string letters;
    while (Text::toScalars(letters).size() < 200) letters += "абвгдежзийклмнопрстуфхцчшщыэюя";
    const std::pair<const char*, std::function<void(StreamClient&)>> endings[] = {
        {"bye", [](StreamClient& stream) { stream.send(ScreenPacket::bye("done")); }},
        {"end of input", [](StreamClient& stream) { stream.program().closeInput(); }},
        {"SIGTERM", [](StreamClient& stream) { stream.program().signal(SIGTERM); }},
    };
    for (const auto& [name, end] : endings) {
        FixtureWindow window(desktop, {"--deaf"});
        const std::string keymap = desktop.output({"xmodmap", "-pke"});
        StreamClient stream(desktop, {"--source", "synthetic", "--fps", "5"});
        stream.input(InputRecord::text(letters, 0));
        // A chunk is typed, and the stream waits for the app to have taken it.
        ASSERT_TRUE(eventually([&] { return !window.content("text").empty(); })) << name;

        const Seconds start = Clock::uptime();
        end(stream);
        ASSERT_TRUE(stream.program().process().wait(Deadline(patience)));
        const Seconds took = Clock::uptime() - start;
        RecordProperty(std::string("exit after ") + name + " (ms)", static_cast<int>(took.count() * 1000));
        EXPECT_LT(took, stopBound) << name;
        // Past the bound, typing stops before its next chunk.
        EXPECT_LT(Text::toScalars(window.content("text")).size(), 200U) << name;
        EXPECT_THAT(desktop.keysDown(), testing::IsEmpty()) << name;
        EXPECT_EQ(desktop.output({"xmodmap", "-pke"}), keymap) << name << ": keys borrowed for the text stay so";
    }
}

InputRecord at(InputPhase phase, double x, double y, std::uint8_t buttons = 0) {
    // Half a point in, on the whole 1280 x 800 desktop.
    return {.kind = InputKind::pointer,
            .phase = phase,
            .buttons = buttons,
            .u = InputRecord::unit((x + 0.5) / 1280),
            .v = InputRecord::unit((y + 0.5) / 800)};
}

// The stop waits behind what came before it in the same write: in log mode every record is told, and in inject mode a
// drag ends where the phone let go and a key is typed. The window manager takes each click on a window first and holds
// the pointer's events back until it has seen it, while the keyboard's go on: in the first run it is stopped until the
// server holds the click, and the key still comes after the drag.
TEST(StreamEnding, WhatCameBeforeAByeIsHandledFirst) {
    Desktop desktop;
    FixtureWindow window(desktop, {"--plain", "--frameless", "--frame", "0,0,1280,800"});
    const InputRecord letter{.kind = InputKind::key, .phase = InputPhase::down, .a = 0x04};
    InputRecord letterUp = letter;
    letterUp.phase = InputPhase::up;
    const std::vector<InputRecord> drag{at(InputPhase::down, 100, 100, 1), at(InputPhase::move, 300, 200, 1),
                                        at(InputPhase::up, 310, 205), letter, letterUp};
    constexpr int runs = 20;
    for (int run = 0; run < runs; ++run) {
        StreamClient log(desktop, {"--input", "log", "--source", "synthetic", "--fps", "5"});
        log.program().write(withBye({drag.begin(), drag.begin() + 3}));
        EXPECT_EQ(log.wait(), Status::done);
        const auto told = std::ranges::count_if(log.messages, [](const Json& message) {
            return message["t"] == "helper.input" && !message.has("refused");
        });
        EXPECT_EQ(told, 3) << "run " << run;
    }
    for (int run = 0; run < runs; ++run) {
        StreamClient stream(desktop, {"--source", "synthetic", "--fps", "5"});
        if (run == 0) desktop.windowManager().signal(SIGSTOP);
        stream.program().write(withBye(drag));
        if (run == 0) {
            EXPECT_TRUE(eventually([&] { return !desktop.pointerButtonsDown().empty(); }));
            desktop.windowManager().signal(SIGCONT);
        }
        EXPECT_EQ(stream.wait(), Status::done);
        Words seen;
        for (const Json& event : window.drain({"button", "key"})) {
            const bool isKey = event["kind"] == "key";
            seen.push_back(Json(Json::Array{event["down"], isKey ? event["key"] : event["x"], event["y"]}).text());
        }
        EXPECT_THAT(
            seen, testing::ElementsAre("[true,100,100]", "[false,310,205]", "[true,\"a\",null]", "[false,\"a\",null]"))
            << "run " << run;
    }
    EXPECT_THAT(desktop.keysDown(), testing::IsEmpty());
}

/// What xterm reports of the mouse: "ESC [ M", then the button plus 32 (button 1 down: 32, any up: 35), then the column
/// and row from 1, plus 32. Each of the presses and releases that went to one cell, in turn, as "+" and "-".
std::string clicksIn(std::string_view reports) {
    std::string clicks;
    const std::string_view cell = reports.substr(std::min<std::size_t>(reports.size(), 4), 2);
    for (; reports.size() >= 6 && reports.starts_with("\033[M") && reports.substr(4, 2) == cell;
         reports.remove_prefix(6)) {
        const bool isPress = clicks.size() % 2 == 0;
        if (reports[3] != (isPress ? ' ' : '#')) break;
        clicks += isPress ? '+' : '-';
    }
    return reports.empty() ? clicks : clicks + "?";
}

// xterm tells nothing over AT-SPI and answers no ping, so there is nothing to wait for after its keys and clicks: they
// go out at the pace of any app's, and all that came before a bye reaches it within the stop's bound. Its own program
// shows what it got.
TEST(StreamEnding, TapsAndClicksBeforeAByeAllReachAnAppThatTellsNoFocus) {
    Desktop desktop;
    const Path got = desktop.path() / "got";
    Program xterm = desktop.start({"xterm", "-geometry", "80x24+0+0", "-e", "sh", "-c",
                                   "stty raw -echo; printf '\\033[?1000h'; : > ready; exec cat > got"});
    const std::string pid = std::to_string(xterm.pid());
    ASSERT_TRUE(eventually([&] {
        return std::filesystem::exists(desktop.path() / "ready") &&
               desktop.run({"xdotool", "getactivewindow", "getwindowpid"}).output == pid + "\n";
    }));
    constexpr int count = 60;
    std::vector<InputRecord> taps;
    std::vector<InputRecord> clicks;
    for (int i = 0; i < count; ++i) {
        taps.push_back({.kind = InputKind::key, .phase = InputPhase::down, .a = 0x04});
        taps.push_back({.kind = InputKind::key, .phase = InputPhase::up, .a = 0x04});
        clicks.push_back(at(InputPhase::down, 200, 150, 1));
        clicks.push_back(at(InputPhase::up, 200, 150));
    }
    const std::string keys(count, 'a');
    std::string pairs;
    for (int i = 0; i < count; ++i) pairs += "+-";
    const auto received = [&] { return Files::read(got).value_or(""); };
    const auto clicksSeen = [&] {
        const std::string all = received();
        return clicksIn(std::string_view(all).substr(std::min(all.size(), all.find_first_not_of('a'))));
    };

    const std::tuple<const char*, const std::vector<InputRecord>&, std::function<bool()>> cases[] = {
        {"taps", taps, [&] { return received() == keys; }},
        {"clicks", clicks, [&] { return received().starts_with(keys) && clicksSeen() == pairs; }},
    };
    for (const auto& [name, records, isAllThere] : cases) {
        StreamClient stream(desktop, {"--source", "synthetic", "--fps", "5"});
        const Seconds start = Clock::uptime();
        stream.program().write(withBye(records));
        EXPECT_EQ(stream.wait(), Status::done) << name;
        const Seconds took = Clock::uptime() - start;
        RecordProperty(std::string("stop after ") + name + " (ms)", static_cast<int>(took.count() * 1000));
        EXPECT_LT(took, stopBound) << name;
        // What reached X reaches xterm's program after the stream has ended.
        EXPECT_TRUE(eventually(isAllThere)) << name << ": " << received().size() << " bytes, clicks " << clicksSeen();
    }
    EXPECT_THAT(desktop.keysDown(), testing::IsEmpty());
    EXPECT_THAT(desktop.buttonsDown(), testing::IsEmpty());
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
