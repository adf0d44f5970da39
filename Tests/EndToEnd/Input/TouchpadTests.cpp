#include "Support/FixtureWindow.h"
#include "TolviBase/System/SerialQueue.h"

#include <csignal>

#include <fmt/core.h>
#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

/// The host's side of the touchpad, which keeps it alive with pings.
class Pad {
public:
    explicit Pad(Desktop& desktop) : program(desktop.startHelper({"touchpad"})) {
        EXPECT_EQ(program.readLine(), R"({"gestures":true,"type":"ready"})");
        pings_.repeat(0s, 200ms,
                      [this] { static_cast<void>(writeLine(program.process().input().get(), R"({"type":"ping"})")); });
    }

    void stopPinging() { queue_.stop(); }

    /// Returns once the touchpad has acted on the lines. It knows by the refusal of a key for a focus that never was.
    void send(std::string_view lines) {
        program.writeLine(fmt::format("{}\n{}", lines, R"({"type":"key","target":"999","key":"End"})"));
        program.readJsonUntil([](const Json& line) { return line["type"] == "input-error"; });
        focus = program.readJson();
    }

    std::string text(std::string_view content) const {
        return Json::object({{"type", "text"}, {"target", focus["target"]}, {"text", content}}).text();
    }

    Program program;
    Json focus;

private:
    SerialQueue queue_{"pings"};
    Timer pings_{queue_};
};

TEST(Touchpad, NeedsADesktop) {
    EXPECT_EQ(Sandbox().helper({"touchpad"}), (Result{3, "", "touchpad: no display\n"}));
}

TEST(Touchpad, MovesDragsScrollsAndZooms) {
    Desktop desktop;
    FixtureWindow window(desktop, {"--plain"});
    Pad pad(desktop);
    pad.send(R"({"type":"move","dx":2048,"dy":2048})");
    EXPECT_THAT(desktop.output({"xdotool", "getmouselocation"}), StartsWith("x:1279 y:799 "));

    pad.send(R"({"type":"move","dx":-979,"dy":-599}
{"type":"button","button":"left","down":true}
{"type":"zoom","steps":3}
{"type":"move","dx":10,"dy":5}
{"type":"release"}
{"type":"scroll","dx":0,"dy":-30}
{"type":"scroll","dx":40,"dy":-30})");
    Words buttons;
    for (const Json& event : window.drain("button")) {
        buttons.push_back(Json(Json::Array{event["button"], event["down"], event["x"], event["y"]}).text());
    }
    EXPECT_THAT(buttons, ElementsAre("[1,true,300,200]", "[1,false,310,205]", "[5,true,310,205]", "[6,true,310,205]"));

    pad.send(R"({"type":"zoom","steps":-1})");
    EXPECT_THAT(window.keys(), testing::IsSupersetOf({"+Control_L", "+minus", "-minus", "-Control_L"}));
}

TEST(Touchpad, AClickLeavesTheUsersModifiersAsTheyAre) {
    Desktop desktop;
    FixtureWindow window(desktop, {"--plain", "--frame", "0,0,1280,800"});
    // The Command of the phones is Control here, but the desktop's own Super key is no Control.
    Pad pad(desktop);
    desktop.output({"xdotool", "keydown", "super"});
    pad.send(R"({"type":"button","button":"left","down":true}
{"type":"button","button":"left","down":false}
{"type":"scroll","dx":0,"dy":40})");
    desktop.output({"xdotool", "keyup", "super"});
    const std::vector<Json> events = window.drain("button");
    ASSERT_EQ(events.size(), 3U);
    for (const Json& event : events) EXPECT_EQ(event["state"], 0) << event;
}

TEST(Touchpad, AGestureSwitchesTheWorkspace) {
    Desktop desktop;
    Pad pad(desktop);
    pad.send(R"({"type":"gesture","gesture":"space-next"})");
    EXPECT_TRUE(eventually([&] { return desktop.output({"xdotool", "get_desktop"}) == "1"; }));
    EXPECT_THAT(desktop.keysDown(), IsEmpty());
}

TEST(Touchpad, TypesOnlyIntoTheFocusThatThePhoneKnows) {
    Desktop desktop;
    FixtureWindow window(desktop);
    Pad pad(desktop);
    const auto awaitFocus = [&](bool password) {
        return eventually([&] {
            pad.send("");
            return pad.focus["editable"] == true && pad.focus["password"] == password;
        });
    };
    const auto expectRefusal = [&](const std::string& line) {
        pad.program.writeLine(line);
        pad.program.readJsonUntil([](const Json& reply) { return reply["type"] == "input-error"; });
    };

    ASSERT_TRUE(awaitFocus(false));
    pad.send(pad.text("héllo"));
    desktop.output({"xdotool", "keydown", "alt"});
    expectRefusal(pad.text("held"));
    desktop.output({"xdotool", "keyup", "alt"});

    window.focus("password");
    expectRefusal(pad.text("stale"));
    ASSERT_TRUE(awaitFocus(true));
    pad.send(pad.text("known"));
    EXPECT_EQ(window.content("text"), "héllo");
    EXPECT_EQ(window.content("password"), "known");
}

TEST(Touchpad, LetsGoOfItsButtonsOnEveryWayOut) {
    Desktop desktop;
    const FixtureWindow window(desktop, {"--plain", "--frame", "0,0,1280,800"});
    const std::function<void(Program&)> endings[] = {
        [](Program&) {}, // Silence
        [](Program& pad) { pad.closeInput(); },
        [](Program& pad) { pad.signal(SIGTERM); },
        [](Program& pad) {
            pad.closeOutput();
            static_cast<void>(writeLine(pad.process().input().get(), R"({"type":"focus"})"));
        },
    };
    for (const auto& end : endings) {
        Pad pad(desktop);
        pad.send(R"({"type":"button","button":"right","down":true})");
        EXPECT_THAT(desktop.buttonsDown(), ElementsAre(3));
        pad.stopPinging();
        end(pad.program);
        EXPECT_EQ(pad.program.wait(), 0);
        EXPECT_THAT(desktop.buttonsDown(), IsEmpty());
    }
}

} // namespace
} // namespace tolvi::test
