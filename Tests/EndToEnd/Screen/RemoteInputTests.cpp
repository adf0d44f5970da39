#include "Support/Accessibles.h"
#include "Support/Browsers.h"
#include "Support/FixtureWindow.h"
#include "Support/StreamClient.h"
#include "Support/ToolkitFields.h"
#include "TolviLinux/LinuxPlatform.h"
#include "TolviPlatform/ImageCodec.h"
#include "TolviScreen/Input/InputRecord.h"

#include <csignal>

#include <fmt/core.h>
#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// Records of the phone, placed by desktop points on a stream of the whole 1280 x 800 desktop.
struct Phone {
    double width = 1280;
    double height = 800;

    InputRecord at(InputKind kind, InputPhase phase, double x, double y, std::uint8_t buttons = 0) const {
        return {.kind = kind,
                .phase = phase,
                .buttons = buttons,
                // Half a point in, as the desktop takes whole points.
                .u = InputRecord::unit((x + 0.5) / width),
                .v = InputRecord::unit((y + 0.5) / height),
                .a = 1};
    }
    static InputRecord key(std::uint16_t usage, InputPhase phase, std::int16_t byCharacter = 0) {
        return {.kind = InputKind::key, .phase = phase, .a = static_cast<std::int16_t>(usage), .b = byCharacter};
    }
    static std::vector<InputRecord> press(std::uint16_t usage, std::int16_t byCharacter = 0) {
        return {key(usage, InputPhase::down, byCharacter), key(usage, InputPhase::up, byCharacter)};
    }
};

void send(StreamClient& stream, const std::vector<InputRecord>& records) {
    stream.input(records);
}

Json verdictOf(StreamClient& log, const InputRecord& record) {
    return log.verdictOf(record);
}

Words keysOf(FixtureWindow& window, std::size_t count) {
    Words seen;
    while (seen.size() < count) {
        const Json event = window.next("key");
        seen.push_back((event["down"] == true ? "+" : "-") + event["key"].string().value_or(""));
    }
    return seen;
}

Words buttonsOf(FixtureWindow& window, std::size_t count) {
    Words seen;
    while (seen.size() < count) {
        const Json event = window.next("button");
        seen.push_back(Json(Json::Array{event["button"], event["down"], event["x"], event["y"]}).text());
    }
    return seen;
}

TEST(RemoteInput, ClicksDragsScrollsAndTypesWhereThePhonePoints) {
    Desktop desktop;
    FixtureWindow window(desktop, {"--plain", "--frameless", "--frame", "0,0,1280,800"});
    StreamClient stream(desktop, {"--cursor", "0"});
    ASSERT_EQ(stream.ready()["input"], true);
    // A rotation has nowhere to go, and a phased scroll becomes plain wheel turns.
    EXPECT_EQ(stream.ready()["gestures"].text(), R"({"magnify":true,"middle":true,"phases":false,"rotate":false})");
    const Phone phone;
    using enum InputKind;
    using enum InputPhase;
    // One press at a time, as the app may take a release's place from a move that it sees queued behind it.
    send(stream,
         {phone.at(pointer, down, 300, 200, 1), phone.at(pointer, move, 310, 205, 1), phone.at(pointer, up, 310, 205)});
    EXPECT_THAT(buttonsOf(window, 2), ElementsAre("[1,true,300,200]", "[1,false,310,205]"));
    send(stream, {phone.at(pointer, down, 400, 300, 2), phone.at(pointer, up, 400, 300)});
    EXPECT_THAT(buttonsOf(window, 2), ElementsAre("[3,true,400,300]", "[3,false,400,300]"));
    InputRecord wheel = phone.at(scroll, move, 500, 100);
    wheel.b = -80;
    send(stream, {wheel});
    EXPECT_THAT(buttonsOf(window, 2), ElementsAre("[5,true,500,100]", "[5,true,500,100]")) << "two clicks down";

    std::vector<InputRecord> chord{Phone::key(0xE1, down)};
    for (const InputRecord& one : Phone::press(0x04)) chord.push_back(one);
    chord.push_back(Phone::key(0xE1, up));
    send(stream, chord);
    EXPECT_THAT(keysOf(window, 4), ElementsAre("+Shift_L", "+A", "-A", "-Shift_L"));

    // A pinch zooms as Control and the wheel do.
    InputRecord pinch = phone.at(gesture, move, 600, 100);
    pinch.a = 2500;
    send(stream, {phone.at(gesture, down, 600, 100), pinch, phone.at(gesture, up, 600, 100)});
    const Json zoom = window.next("button");
    EXPECT_EQ(Json(Json::Array{zoom["button"], zoom["x"], zoom["y"], zoom["state"]}).text(), "[4,600,100,4]")
        << "the wheel up, under Control";
    EXPECT_THAT(keysOf(window, 1), ElementsAre("-Control_L"));

    StreamClient cropped(desktop, {"--crop", "5000,5000,5000,5000", "--cursor", "0"});
    send(cropped, {phone.at(pointer, down, 0, 0, 1), phone.at(pointer, up, 0, 0)});
    EXPECT_THAT(buttonsOf(window, 2), ElementsAre("[1,true,640,400]", "[1,false,640,400]"));
    EXPECT_THAT(desktop.keysDown(), IsEmpty());
}

TEST(RemoteInput, TypesAnyCharacterAndFindsKeysOnTheLayout) {
    Desktop desktop;
    FixtureWindow window(desktop);
    StreamClient stream(desktop, {"--source", "synthetic", "--fps", "5"});
    send(stream, InputRecord::text("é😀", 0));
    EXPECT_TRUE(eventually([&] { return window.content("text") == "é😀"; }));

    desktop.output({"setxkbmap", "fr"});
    std::vector<InputRecord> keys = Phone::press(0x14);
    for (const InputRecord& one : Phone::press(0x14, 1)) keys.push_back(one);
    send(stream, keys);
    EXPECT_THAT(keysOf(window, 4), ElementsAre("+a", "-a", "+q", "-q")) << "by position, then by character";
}

TEST(RemoteInput, LogModeReportsARateLimitedBurstAndPostsNothing) {
    Desktop desktop;
    FixtureWindow window(desktop, {"--plain", "--frameless", "--frame", "0,0,1280,800"});
    desktop.output({"xdotool", "mousemove", "5", "5"});
    StreamClient stream(desktop, {"--input", "log", "--cursor", "0"});
    window.drain("move");
    const Phone phone;
    std::vector<InputRecord> burst;
    for (int i = 0; i < 300; ++i) burst.push_back(phone.at(InputKind::pointer, InputPhase::move, 100 + i, 100));
    send(stream, burst);
    while (stream.program().hasOutput(1s)) stream.nextPacket();
    const auto moves = std::ranges::count_if(stream.messages, [](const Json& message) {
        return message["t"] == "helper.input" && message["kind"] == 1 && message["phase"] == 0;
    });
    send(stream, {phone.at(InputKind::pointer, InputPhase::down, 640, 400, 1)});
    Json press = stream.nextMessage("helper.input");
    while (press["phase"] != 1) press = stream.nextMessage("helper.input");
    EXPECT_GE(moves, 240);
    EXPECT_LT(moves, 300);
    EXPECT_EQ(
        press.text(),
        R"({"a":1,"b":0,"buttons":1,"kind":1,"modifiers":0,"phase":1,"pressure":0,"t":"helper.input","x":640.5,"y":400.5})");
    EXPECT_TRUE(window.drain("move").empty());
    EXPECT_TRUE(window.drain("button").empty());
    EXPECT_EQ(desktop.output({"xdotool", "getmouselocation"}).substr(0, 8), "x:5 y:5 ");
}

TEST(RemoteInput, NeverReachesAPrivateWindowOrASecret) {
    Desktop desktop;
    FixtureWindow below(desktop, {"--plain", "--frameless", "--frame", "0,0,1280,800"});
    FixtureWindow vault(desktop,
                        {"--plain", "--frameless", "--frame", "600,300,300,200", "--title", "Private Browsing"});
    StreamClient log(desktop, {"--input", "log", "--source", "synthetic"});
    StreamClient stream(desktop, {"--cursor", "0"});
    const Phone phone;
    using enum InputKind;
    using enum InputPhase;
    const std::vector<InputRecord> clickOnVault{phone.at(pointer, down, 700, 400, 1), phone.at(pointer, up, 700, 400)};
    send(log, clickOnVault);
    EXPECT_EQ(log.nextMessage("helper.input")["refused"], "protected");
    EXPECT_EQ(log.nextMessage("helper.input")["refused"], "not-held");
    // It has the keyboard too: a shortcut could copy from it. A release passes, so that nothing stays held.
    EXPECT_EQ(verdictOf(log, Phone::key(0x06, down))["refused"], "protected");
    EXPECT_EQ(verdictOf(log, InputRecord::text("c", 0)[0])["refused"], "protected");
    EXPECT_FALSE(verdictOf(log, Phone::key(0x06, up)).has("refused"));
    send(stream, clickOnVault);
    send(stream, {phone.at(pointer, down, 100, 100, 1), phone.at(pointer, up, 100, 100)});
    EXPECT_THAT(buttonsOf(below, 2), ElementsAre("[1,true,100,100]", "[1,false,100,100]"));
    EXPECT_THAT(vault.drain("button"), IsEmpty());

    FixtureWindow form(desktop, {"--focus", "password", "--frame", "900,600,300,150"});
    ASSERT_TRUE(eventually([&] { return verdictOf(log, Phone::key(0x04, down))["refused"] == "secure"; }));
    std::vector<InputRecord> typing = InputRecord::text("secret", 0);
    typing.insert(typing.end(), {Phone::key(0x04, down), Phone::key(0x04, up)});
    // Input is applied in order, so once the move has come the typing was refused. A plain move may pass.
    typing.push_back(phone.at(pointer, move, 10, 10));
    below.drain("move");
    send(stream, typing);
    EXPECT_EQ(below.next("move")["x"], 10);
    EXPECT_EQ(form.content("password"), "");
    EXPECT_THAT(form.drain("key"), IsEmpty());

    const FixtureWindow prompt(desktop,
                               {"--plain", "--frame", "0,0,200,100", "--class", "polkit-gnome-authentication-agent-1"});
    EXPECT_TRUE(eventually([&] { return verdictOf(log, InputRecord::text("x", 0)[0])["refused"] == "protected"; }));
    form.focus("text");
    ASSERT_TRUE(eventually([&] { return verdictOf(log, Phone::key(0x04, down))["refused"] == "protected"; }));
    typing = InputRecord::text("typed", 0);
    typing.push_back(phone.at(pointer, move, 20, 300));
    send(stream, typing);
    EXPECT_EQ(below.next("move")["x"], 20);
    EXPECT_EQ(form.content("text"), "") << "not under an authentication prompt";
}

// A new stream judges the windows anew, and the window of a program that may still join the accessibility bus (GTK 4
// joins once its window shows) is private until judged, two seconds at most. What the phone types meanwhile waits for
// the verdict rather than being lost, but not where the title already tells that the window is private.
TEST(RemoteInput, TypingWaitsForTheVerdictOnTheWindowThatTakesIt) {
    Desktop desktop;
    FixtureWindow marker(desktop, {"--plain", "--frame", "1100,650,150,120"});
    const Phone phone;
    for (const char* title : {"Notes", "Private Browsing"}) {
        SCOPED_TRACE(title);
        const bool isPrivate = title == std::string_view("Private Browsing");
        ToolkitFields fields(desktop, "gtk4", "#808080", false, {"--off-bus", "--title", title});
        fields.focus("text");
        StreamClient stream(desktop, {"--cursor", "0"});
        std::vector<InputRecord> typing = InputRecord::text("🙂 ok😀", 0);
        const int x = isPrivate ? 1150 : 1160;
        // Input is applied in order, so once the move has come the typing was decided.
        typing.push_back(phone.at(InputKind::pointer, InputPhase::move, x, 700));
        send(stream, typing);
        EXPECT_EQ(marker.next("move")["x"], x);
        if (isPrivate) {
            EXPECT_EQ(fields.content("text"), "");
        } else {
            EXPECT_TRUE(eventually([&] { return fields.content("text") == "🙂 ok😀"; }));
        }
        EXPECT_EQ(stream.finish(), 0);
    }
}

// A click can move the focus into a password field in the middle of the phone's packet.
TEST(RemoteInput, TypesNothingIntoAPasswordFieldThatTheSamePacketClickedInto) {
    Desktop desktop;
    FixtureWindow form(desktop, {"--focus", "text"});
    StreamClient stream(desktop, {"--source", "synthetic", "--fps", "5"});
    EXPECT_EQ(stream.nextMessage("helper.focus")["editable"], true);
    const Point field = form.frameOf("password").center();
    const Phone phone;
    std::vector<InputRecord> records{phone.at(InputKind::pointer, InputPhase::down, field.x, field.y, 1),
                                     phone.at(InputKind::pointer, InputPhase::up, field.x, field.y)};
    const std::vector<InputRecord> typing = InputRecord::text("secret", 0);
    records.insert(records.end(), typing.begin(), typing.end());
    send(stream, records);
    EXPECT_EQ(stream.nextMessage("helper.focus")["editable"], false) << "the password field has the focus";
    EXPECT_EQ(form.content("password"), "");
    EXPECT_EQ(form.content("text"), "");
}

/// Reads the stream's reports of the focus until one says that.
void awaitEditable(StreamClient& stream, bool editable) {
    while (stream.nextMessage("helper.focus")["editable"] != editable) {
    }
}

// A browser answers the window manager at once and its page takes a click or a key in another process later: here the
// fixture hands its widgets each click and key 300 ms after they came. Text and a key down that follow a click on its
// password field, or a Shift+Tab into it, in the same packet reach nothing there, and the person at the desk still
// types into it. Once the focus has truly gone elsewhere, the phone's text goes in again.
TEST(RemoteInput, TypesNothingIntoAPasswordFieldThatTheAppFocusesLate) {
    Desktop desktop;
    const Phone phone;
    using enum InputKind;
    using enum InputPhase;
    // Once the pointer has moved, the stream has judged all before it, and the person at the desk may type.
    const auto thenTyping = [&](std::vector<InputRecord> records, double x) {
        for (const InputRecord& one : InputRecord::text("secret", 0)) records.push_back(one);
        records.insert(records.end(), {Phone::key(0x04, down), Phone::key(0x04, up), phone.at(pointer, move, x, 6)});
        return records;
    };
    for (const std::string way : {"a click", "Shift+Tab"}) {
        const bool clicks = way == "a click";
        FixtureWindow form(desktop, {"--focus", clicks ? "text" : "button", "--late", "300"});
        StreamClient stream(desktop, {"--source", "synthetic", "--fps", "5"});
        EXPECT_EQ(stream.nextMessage("helper.focus")["editable"], clicks) << way;
        const Point field = form.frameOf("password").center();
        const std::vector<InputRecord> records =
            clicks ? std::vector{phone.at(pointer, down, field.x, field.y, 1), phone.at(pointer, up, field.x, field.y)}
                   : std::vector{Phone::key(0xE1, down), Phone::key(0x2B, down), Phone::key(0x2B, up),
                                 Phone::key(0xE1, up)};
        const int x = clicks ? 5 : 7;
        send(stream, thenTyping(records, x));
        ASSERT_TRUE(eventually([&] {
            return desktop.output({"xdotool", "getmouselocation"}).starts_with(fmt::format("x:{} y:6 ", x));
        }));
        desktop.output({"xdotool", "type", "user"});
        EXPECT_EQ(form.content("password"), "user") << way;
        EXPECT_EQ(form.content("text"), "") << way;

        form.focus("text");
        awaitEditable(stream, true);
        send(stream, InputRecord::text("plain", 0));
        EXPECT_TRUE(eventually([&] { return form.content("text") == "plain"; })) << way << ": " << form.content("text");
    }
}

// The same in a real browser's page, which takes the click in another process: a click on its password field and
// typing in one packet.
TEST(RemoteInput, TypesNothingIntoABrowsersPasswordFieldThatTheSamePacketClickedInto) {
    for (const Browser::Kind kind : {Browser::Kind::chromium, Browser::Kind::firefox}) {
        const char* name = kind == Browser::Kind::firefox ? "firefox" : "chromium";
        Desktop desktop(1280, 1000);
        const Browser browser(desktop, kind, fieldsPage(desktop), false, "0,0,900,900", "Fields");
        const std::string window = browser.window("Fields");
        desktop.output({"xdotool", "windowactivate", "--sync", window});
        const auto content = [&](const std::string& field) { return fieldOfPage(desktop, window, field); };
        // Chromium shows its page on the bus only once the stream has asked for it.
        StreamClient stream(desktop, {"--cursor", "0"});
        ASSERT_EQ(stream.ready()["input"], true) << name;
        std::map<std::string, Point> fields;
        ASSERT_TRUE(eventually([&] {
            for (const Accessibles::Element& element : Accessibles(desktop).showing()) {
                if (element.frame.width > 0 && (element.name == "text" || element.name == "password"))
                    fields[element.name] = element.frame.center();
            }
            return fields.size() == 2;
        })) << name;
        const Phone phone{1280, 1000};
        using enum InputKind;
        using enum InputPhase;
        const auto click = [&](const std::string& field) {
            const Point at = fields.at(field);
            return std::vector<InputRecord>{phone.at(pointer, down, at.x, at.y, 1), phone.at(pointer, up, at.x, at.y)};
        };
        // Chromium's window is protected until the stream has read that it is not private.
        ASSERT_TRUE(eventually([&] {
            send(stream, click("text"));
            return pollUntil(1s, 20ms, [&] { return content("focus") == "text"; });
        })) << name;
        awaitEditable(stream, true);
        std::vector<InputRecord> records = click("password");
        for (const InputRecord& one : InputRecord::text("secret", 0)) records.push_back(one);
        records.insert(records.end(), {Phone::key(0x04, down), Phone::key(0x04, up)});
        send(stream, records);
        ASSERT_TRUE(eventually([&] { return content("focus") == "password"; })) << name;
        awaitEditable(stream, false);
        desktop.output({"xdotool", "type", "user"});
        EXPECT_TRUE(eventually([&] { return content("password") == "user"; })) << name << ": " << content("password");
        EXPECT_EQ(content("text"), "") << name;

        // Once the person at the desk has moved the focus to the line, the phone types there again.
        desktop.output({"xdotool", "key", "shift+Tab", "shift+Tab"});
        ASSERT_TRUE(eventually([&] { return content("focus") == "text"; })) << name;
        awaitEditable(stream, true);
        send(stream, InputRecord::text("plain", 0));
        EXPECT_TRUE(eventually([&] { return content("text") == "plain"; })) << name << ": " << content("text");
    }
}

TEST(RemoteInput, SaysWhereTheCaretIsAndThatAPasswordTakesNoText) {
    Desktop desktop;
    FixtureWindow form(desktop, {"--focus", "password"});
    StreamClient stream(desktop, {"--source", "synthetic", "--fps", "5"});
    EXPECT_EQ(stream.nextMessage("helper.focus").text(), R"({"editable":false,"t":"helper.focus"})");
    form.focus("text");
    const Json focus = stream.nextMessage("helper.focus");
    EXPECT_EQ(focus["editable"], true);
    EXPECT_EQ(focus["field"], 1);

    const auto caretAfter = [&](std::string_view text) {
        send(stream, InputRecord::text(text, 0));
        Json message = stream.nextMessage("helper.focus");
        while (!message["caret"].fields()) message = stream.nextMessage("helper.focus");
        EXPECT_EQ(message["field"], 1);
        const Json caret = message["caret"];
        return Rect{caret["x"].number().value() * 1280, caret["y"].number().value() * 800,
                    caret["w"].number().value() * 1280, caret["h"].number().value() * 800};
    };
    const Rect field = form.frameOf("text");
    const Rect first = caretAfter("abc");
    EXPECT_TRUE(field.contains(first.center())) << first.x << "," << first.y << " in " << field.x << "," << field.y;
    EXPECT_GT(first.height, 5);
    EXPECT_GT(caretAfter("def").x, first.x + 5);
}

TEST(RemoteInput, LetsGoOfEverythingOnEveryWayOut) {
    Desktop desktop;
    FixtureWindow window(desktop, {"--plain", "--frameless", "--frame", "0,0,1280,800"});
    const Phone phone;
    const std::vector<std::function<int(StreamClient&)>> endings{
        [](StreamClient& stream) { return stream.finish(); },
        [](StreamClient& stream) {
            stream.program().closeInput();
            return stream.wait();
        },
        [](StreamClient& stream) {
            stream.program().closeOutput();
            stream.control(R"({"t":"keyframe"})");
            return stream.program().wait();
        },
        [](StreamClient& stream) {
            stream.program().signal(SIGTERM);
            return stream.program().wait() == 128 + SIGTERM ? 0 : -1;
        },
    };
    for (const auto& end : endings) {
        StreamClient stream(desktop, {"--cursor", "0"});
        send(stream, {phone.at(InputKind::pointer, InputPhase::down, 50, 50, 2), Phone::key(0xE0, InputPhase::down),
                      Phone::key(0x16, InputPhase::down)});
        ASSERT_TRUE(eventually([&] { return desktop.keysDown().size() == 2 && !desktop.buttonsDown().empty(); }));
        EXPECT_EQ(end(stream), 0);
        EXPECT_THAT(desktop.keysDown(), IsEmpty());
        EXPECT_THAT(desktop.buttonsDown(), IsEmpty());
    }

    FixtureWindow other(desktop, {"--plain", "--frame", "100,100,300,200"});
    StreamClient single(desktop, {"--source", "window", "--window", std::to_string(other.id())});
    send(single, {phone.at(InputKind::pointer, InputPhase::down, 640, 400, 1), Phone::key(0xE1, InputPhase::down)});
    ASSERT_TRUE(eventually([&] { return !desktop.keysDown().empty() && !desktop.buttonsDown().empty(); }));
    other.program().signal(SIGKILL);
    EXPECT_EQ(single.wait(), 2);
    EXPECT_THAT(desktop.keysDown(), IsEmpty());
    EXPECT_THAT(desktop.buttonsDown(), IsEmpty());
}

} // namespace
} // namespace tolvi::test

namespace tolvi::test {
namespace {

struct Snapshot {
    std::uint32_t id = 0;
    int width = 0;
    int height = 0;
    int format = 0;
    Image picture;
};

Snapshot nextSnapshot(StreamClient& stream, ImageCodec& images) {
    for (;;) {
        const ScreenPacket packet = stream.nextPacket();
        if (packet.type() != ScreenPacketType::snapshot) continue;
        ByteReader reader(packet.payload);
        Snapshot snapshot{reader.get<std::uint32_t>(), reader.get<std::uint16_t>(), reader.get<std::uint16_t>(),
                          reader.get<std::uint8_t>()};
        snapshot.picture = images.decode(reader.rest()).value();
        return snapshot;
    }
}

bool hasMagenta(const Image& image) {
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        if (image.pixels[i] > 160 && image.pixels[i + 1] < 80 && image.pixels[i + 2] > 160) return true;
    }
    return false;
}

TEST(AgentMode, SnapshotsWithoutPrivatePixelsHitsAndHearsTheLocalUser) {
    Desktop desktop;
    const FixtureWindow backdrop(desktop, {"--plain", "--frameless", "--color", "#00a000", "--frame", "0,0,1280,800"});
    const FixtureWindow vault(desktop, {"--plain", "--frameless", "--color", "#ff00ff", "--frame", "100,100,300,200",
                                        "--title", "Private Browsing"});
    const FixtureWindow other(desktop, {"--plain", "--frameless", "--color", "#ff8000", "--frame", "800,100,200,200",
                                        "--class", "org.example.Other"});
    setenv("DISPLAY", desktop.environment.at("DISPLAY").c_str(), true);
    const auto platform = makeLinuxPlatform();
    ImageCodec& images = platform->imageCodec();

    StreamClient stream(desktop, {"--agent", "1"});
    EXPECT_EQ(stream.ready()["snapshot"], true);
    EXPECT_EQ(stream.ready()["local"], true);
    stream.control(R"({"t":"snapshot","id":5,"maxWidth":640})");
    const Snapshot jpeg = nextSnapshot(stream, images);
    EXPECT_EQ(std::tuple(jpeg.id, jpeg.width, jpeg.height, jpeg.format), std::tuple(5U, 640, 400, 1));
    EXPECT_EQ(std::pair(jpeg.picture.width, jpeg.picture.height), std::pair(640, 400));
    EXPECT_TRUE(Rgb::at(jpeg.picture, 100, 100).isNear({0, 160, 0})) << "what lies behind the private window";
    EXPECT_FALSE(hasMagenta(jpeg.picture));
    stream.control(R"({"t":"snapshot","id":6,"maxWidth":8192,"format":"png"})");
    const Snapshot png = nextSnapshot(stream, images);
    EXPECT_EQ(std::tuple(png.id, png.width, png.height, png.format), std::tuple(6U, 1280, 800, 2));
    EXPECT_TRUE(Rgb::at(png.picture, 900, 200).isNear({255, 128, 0}));
    EXPECT_FALSE(hasMagenta(png.picture));

    stream.control(R"({"t":"hit","id":9,"u":46080,"v":16384})");
    const Json hit = stream.nextMessage("helper.hit");
    EXPECT_EQ(hit["id"], 9);
    EXPECT_EQ(hit["app"]["id"], "org.example.Other") << hit.text();

    // The stream's own input is not the local user's.
    send(stream, Phone::press(0x04));
    while (stream.program().hasOutput(1s)) stream.nextPacket();
    EXPECT_THAT(stream.messages, testing::Not(testing::Contains(Json::object({{"t", "helper.local"}}))));
    desktop.output({"xdotool", "key", "b"});
    EXPECT_EQ(stream.nextMessage("helper.local").text(), R"({"t":"helper.local"})");
}

// Another program's input is the local user's, as a person's would be: it comes through the same devices as the
// stream's own.
TEST(AgentMode, TellsTheLocalUserFromTheStreamAsItHappens) {
    Desktop desktop;
    const FixtureWindow window(desktop, {"--plain", "--frameless", "--frame", "0,0,1280,800"});
    StreamClient stream(desktop, {"--agent", "1", "--source", "synthetic", "--fps", "5"});
    ASSERT_EQ(stream.ready()["local"], true);
    const auto reports = [&] {
        while (stream.program().hasOutput(1s)) stream.nextPacket();
        return std::ranges::count(stream.messages, Json::object({{"t", "helper.local"}}));
    };
    const Phone phone;
    std::vector<InputRecord> own = Phone::press(0x04);
    own.push_back(phone.at(InputKind::pointer, InputPhase::down, 600, 400, 1));
    own.push_back(phone.at(InputKind::pointer, InputPhase::up, 600, 400));
    send(stream, own);
    EXPECT_EQ(reports(), 0);

    // A jiggle is not use: it takes a move of 15 points.
    desktop.output({"xdotool", "mousemove_relative", "10", "0"});
    EXPECT_EQ(reports(), 0);
    desktop.output({"xdotool", "mousemove_relative", "10", "0"});
    EXPECT_EQ(stream.nextMessage("helper.local").text(), R"({"t":"helper.local"})");

    // Just after the stream's own input.
    send(stream, Phone::press(0x04));
    desktop.output({"xdotool", "key", "b"});
    EXPECT_EQ(stream.nextMessage("helper.local").text(), R"({"t":"helper.local"})");
    EXPECT_EQ(reports(), 2);
}

// Each snapshot is of the latest frame of a capture that runs all along: it follows the display and the windows.
TEST(AgentMode, SnapshotsTheLatestFrameOfACaptureThatFollowsTheDesktop) {
    Desktop desktop(2400, 1400);
    desktop.output({"xrandr", "--newmode", "small", "0", "640", "0", "0", "0", "400", "0", "0", "0"});
    desktop.output({"xrandr", "--addmode", "screen", "small"});
    const FixtureWindow backdrop(desktop, {"--plain", "--frameless", "--color", "#00a000", "--frame", "0,0,640,400"});
    setenv("DISPLAY", desktop.environment.at("DISPLAY").c_str(), true);
    const auto platform = makeLinuxPlatform();
    ImageCodec& images = platform->imageCodec();
    StreamClient stream(desktop, {"--agent", "1", "--cursor", "0"});
    std::uint32_t id = 0;
    const auto snapshot = [&] {
        stream.control(fmt::format(R"({{"t":"snapshot","id":{},"format":"png","maxWidth":8192}})", ++id));
        return nextSnapshot(stream, images).picture;
    };
    // The picture is of the stream's size, and the desktop is larger.
    const auto at = [](const Image& picture, int x, int y) {
        const double scale = picture.width / 2400.0;
        return Rgb::at(picture, static_cast<int>(x * scale), static_cast<int>(y * scale));
    };
    EXPECT_TRUE(at(snapshot(), 300, 200).isNear({0, 160, 0}));

    const FixtureWindow vault(desktop, {"--plain", "--frameless", "--color", "#ff00ff", "--frame", "100,100,200,150",
                                        "--title", "Private Browsing"});
    const FixtureWindow other(desktop, {"--plain", "--frameless", "--color", "#ff8000", "--frame", "400,100,100,100",
                                        "--class", "org.example.Other"});
    Image picture = snapshot();
    while (!at(picture, 450, 150).isNear({255, 128, 0})) picture = snapshot();
    EXPECT_TRUE(at(picture, 200, 175).isNear({0, 160, 0})) << "what lies behind the private window";
    EXPECT_FALSE(hasMagenta(picture));

    desktop.output({"xrandr", "--output", "screen", "--mode", "small"});
    EXPECT_EQ(stream.nextMessage("helper.content")["content"].text(), R"({"h":400,"w":640,"x":0,"y":0})");
    stream.control(R"({"t":"hit","id":3,"u":46080,"v":24576})");
    EXPECT_EQ(stream.nextMessage("helper.hit")["app"]["id"], "org.example.Other") << "in the display as it is now";
    EXPECT_THAT(stream.frames, IsEmpty());
}

} // namespace
} // namespace tolvi::test

namespace tolvi::test {
namespace {

TEST(AgentMode, FollowsTheFocusIntoAPasswordField) {
    Desktop desktop;
    FixtureWindow form(desktop, {"--focus", "text"});
    StreamClient stream(desktop, {"--agent", "1", "--input", "log", "--source", "synthetic"});
    EXPECT_EQ(stream.nextMessage("helper.focus").text(), R"({"editable":true,"secure":false,"t":"helper.focus"})");
    form.focus("password");
    EXPECT_EQ(stream.nextMessage("helper.focus").text(), R"({"editable":false,"secure":true,"t":"helper.focus"})");
    form.focus("text");
    EXPECT_EQ(stream.nextMessage("helper.focus").text(), R"({"editable":true,"secure":false,"t":"helper.focus"})");
}

// Both fields lie in one window, so that only the element that has the focus tells them apart.
TEST(RemoteInput, SecureInputFollowsTheFocusBetweenFieldsOfOneWindow) {
    Desktop desktop;
    FixtureWindow form(desktop, {"--focus", "text"});
    StreamClient stream(desktop, {"--input", "log", "--source", "synthetic", "--fps", "5"});
    EXPECT_EQ(stream.nextMessage("helper.secure")["on"], false);
    for (int round = 0; round < 3; ++round) {
        form.focus("password");
        EXPECT_EQ(stream.nextMessage("helper.secure")["on"], true) << "round " << round;
        form.focus("text");
        EXPECT_EQ(stream.nextMessage("helper.secure")["on"], false) << "round " << round;
    }
}

} // namespace
} // namespace tolvi::test
