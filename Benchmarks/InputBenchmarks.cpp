#include "Harness/Benchmark.h"
#include "Support/DesktopApps.h"
#include "Support/FixtureWindow.h"
#include "Support/StreamClient.h"
#include "Support/ToolkitFields.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Text.h"
#include "TolviLinux/Privacy/AccessibleFocus.h"
#include "TolviLinux/Services/Bus.h"
#include "TolviLinux/Services/DesktopServices.h"
#include "TolviLinux/X11/XOrigin.h"
#include "TolviLinux/X11/XWindow.h"

#include <X11/keysym.h>
#include <fmt/core.h>
#include <xcb/xtest.h>

namespace tolvi::bench {
namespace {

/// A client of the display that presses a chord and lifts it in reverse through XTest, then waits for the server.
class XTestClient {
public:
    explicit XTestClient(const std::string& display) : x_(xcb_connect(display.c_str(), nullptr)) {
        if (xcb_connection_has_error(x_) != 0) throw std::runtime_error("no display for the peer");
    }
    XTestClient(const XTestClient&) = delete;
    XTestClient& operator=(const XTestClient&) = delete;
    ~XTestClient() { xcb_disconnect(x_); }

    std::vector<xcb_keycode_t> keycodes(std::initializer_list<xcb_keysym_t> symbols) const {
        const xcb_setup_t* setup = xcb_get_setup(x_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
            x_, xcb_get_keyboard_mapping(x_, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr);
        if (!map) throw std::runtime_error("no keyboard map for the peer");
        const xcb_keysym_t* table = xcb_get_keyboard_mapping_keysyms(map);
        std::vector<xcb_keycode_t> codes;
        for (const xcb_keysym_t symbol : symbols) {
            for (int i = 0; i < count * map->keysyms_per_keycode; ++i) {
                if (table[i] != symbol) continue;
                codes.push_back(static_cast<xcb_keycode_t>(setup->min_keycode + i / map->keysyms_per_keycode));
                break;
            }
        }
        std::free(map);
        if (codes.size() != symbols.size()) throw std::runtime_error("the peer's keys are not on the layout");
        return codes;
    }

    void tap(const std::vector<xcb_keycode_t>& chord) const {
        for (const xcb_keycode_t code : chord) xcb_test_fake_input(x_, XCB_KEY_PRESS, code, 0, XCB_NONE, 0, 0, 0);
        for (auto code = chord.rbegin(); code != chord.rend(); ++code)
            xcb_test_fake_input(x_, XCB_KEY_RELEASE, *code, 0, XCB_NONE, 0, 0, 0);
        std::free(xcb_get_input_focus_reply(x_, xcb_get_input_focus(x_), nullptr));
    }

private:
    xcb_connection_t* x_;
};

const Benchmark input("input", [] {
    test::Desktop desktop;
    const auto whole = [&](const std::string& what, const Words& ours, const std::string& peer, const Words& theirs) {
        const auto [our, their] = medianRuns(desktop, ours, theirs);
        report({.what = what + ", whole process", .unit = "ms", .ours = our, .peer = peer, .reference = their});
    };
    const std::string helper = test::Paths::program("TolviHelper");
    whole("`hotkey`", {helper, "hotkey", R"(["cmd","shift","t"])"}, "`xdotool key --delay 0`",
          {"xdotool", "key", "--delay", "0", "ctrl+shift+t"});
    const test::Program holder =
        desktop.start({"sh", "-c", "printf 'Hello, world' | xclip -selection clipboard -i -quiet"});
    desktop.output({"sh", "-c", "until xclip -selection clipboard -o >/dev/null 2>&1; do sleep 0.01; done"});
    whole("`clipboard-get` of a text", {helper, "clipboard-get"}, "`xclip -o`",
          {"xclip", "-selection", "clipboard", "-o"});
    // Both type into the same focused text field.
    const test::FixtureWindow field(desktop);
    whole("`type-text` of 12 characters", {helper, "type-text", R"({"text":"Hello, world"})"},
          "`xdotool type --delay 0`", {"xdotool", "type", "--delay", "0", "Hello, world"});

    test::Program daemon = desktop.startHelper({"input-daemon"});
    daemon.readLine();
    const auto roundTrip = [&] {
        daemon.writeLine(R"({"id":1,"argv":["hotkey","[\"cmd\",\"shift\",\"t\"]"]})");
        if (daemon.readJson()["code"] != 0) throw std::runtime_error("the daemon's hot key failed");
    };
    // The warm peer is a client already connected that posts the same six key events and waits for the server to
    // have them: all of the X work, none of the daemon's reading, layout lookup and answer.
    const XTestClient peer(desktop.environment.at("DISPLAY"));
    const auto chord = peer.keycodes({XK_Control_L, XK_Shift_L, XK_t});
    report({.what = "`input-daemon` hot key, round trip",
            .unit = "ms",
            .ours = percentile(sample(500, roundTrip), 0.5),
            .peer = "a connected XTest client, the same keys",
            .reference = percentile(sample(500, [&] { peer.tap(chord); }), 0.5),
            .ratio = 3});
});

/// The phone's 60 taps of a key, or 60 clicks, and then a bye, from their write to the end of the stream: into xterm,
/// which tells nothing over AT-SPI and answers no ping, beside the same into Mousepad, which does both.
const Benchmark inputPace("input-pace", [] {
    test::Desktop desktop;
    test::TextEditor mousepad(desktop, "mousepad");
    const std::string editor = desktop.output({"xdotool", "getactivewindow"});
    const test::Program xterm = desktop.start({"xterm", "-geometry", "80x24+0+0"});
    const std::string terminal = desktop.output({"xdotool", "search", "--sync", "--pid", std::to_string(xterm.pid())});
    const auto middleOf = [&](const std::string& window) {
        std::map<std::string, int, std::less<>> facts;
        const std::string shell = desktop.output({"xdotool", "getwindowgeometry", "--shell", window});
        for (const std::string_view line : Text::split(shell, '\n')) {
            const auto equals = line.find('=');
            if (equals == std::string_view::npos) continue;
            facts[std::string(line.substr(0, equals))] = parseInteger<int>(line.substr(equals + 1)).value_or(0);
        }
        return Point{facts["X"] + facts["WIDTH"] / 2.0, facts["Y"] + facts["HEIGHT"] / 2.0};
    };
    const auto taps = [] {
        std::vector<InputRecord> records;
        for (int i = 0; i < 60; ++i) {
            records.push_back({.kind = InputKind::key, .phase = InputPhase::down, .a = 0x04});
            records.push_back({.kind = InputKind::key, .phase = InputPhase::up, .a = 0x04});
        }
        return records;
    };
    const auto clicks = [](Point point) {
        const auto at = [&](InputPhase phase, std::uint8_t buttons) {
            return InputRecord{.kind = InputKind::pointer,
                               .phase = phase,
                               .buttons = buttons,
                               .u = InputRecord::unit((point.x + 0.5) / 1280),
                               .v = InputRecord::unit((point.y + 0.5) / 800)};
        };
        std::vector<InputRecord> records;
        for (int i = 0; i < 60; ++i) {
            records.push_back(at(InputPhase::down, 1));
            records.push_back(at(InputPhase::up, 0));
        }
        return records;
    };
    const auto ending = [&](const std::string& window, const std::vector<InputRecord>& records) {
        desktop.output({"xdotool", "windowactivate", "--sync", window});
        test::StreamClient stream(desktop, {"--source", "synthetic", "--fps", "5"});
        return milliseconds([&] {
            stream.input(records);
            stream.send(ScreenPacket::bye("done"));
            if (stream.wait() != 0) throw std::runtime_error("the stream failed");
        });
    };
    const auto compare = [&](const std::string& what, const std::vector<InputRecord>& toTerminal,
                             const std::vector<InputRecord>& toEditor) {
        Samples ours;
        Samples theirs;
        // In turns, so that a change of the machine's load falls on both alike.
        for (int run = 0; run < 7; ++run) {
            ours.push_back(ending(terminal, toTerminal));
            theirs.push_back(ending(editor, toEditor));
        }
        report({.what = what + " and a bye into xterm, to the stream's end",
                .unit = "ms",
                .ours = percentile(ours, 0.5),
                .peer = "the same into Mousepad",
                .reference = percentile(theirs, 0.5),
                .ratio = 2});
    };
    compare("60 taps", taps(), taps());
    compare("60 clicks", clicks(middleOf(terminal)), clicks(middleOf(editor)));
});

/// The search of the focused element afresh, beside one question to the same app, which every search asks at least.
void reportFocusSearch(test::Desktop& desktop, test::Program& app, const std::string& name) {
    setenv("DISPLAY", desktop.environment.at("DISPLAY").c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", desktop.environment.at("DBUS_SESSION_BUS_ADDRESS").c_str(), 1);
    AccessibleFocus focus;
    focus.enableAccessibility();
    const auto found = [&] {
        const auto element = focus.focusedElement();
        return element && element->pid == app.pid() && element->caretSettable;
    };
    if (!test::eventually(found)) throw std::runtime_error(name + " showed no focus");

    Bus session(desktop.environment.at("DBUS_SESSION_BUS_ADDRESS"));
    Bus accessibility(
        session.call({"org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus"}, "GetAddress").value().string().value());
    std::string service;
    const BusObject registry{"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Accessible"};
    const Json apps = accessibility.call(registry, "GetChildren").value();
    for (const Json& each : apps.items()) {
        const std::string owner = each.strings().value().at(0);
        const Json pid =
            accessibility.call(DesktopServices::busDaemon(), "GetConnectionUnixProcessID", "s", {owner}).value();
        if (pid == app.pid()) service = owner;
    }
    const auto question = [&] {
        if (!accessibility.call({service, "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Accessible"}, "GetState"))
            throw std::runtime_error(name + " did not answer");
    };
    const double once = percentile(sample(200, question), 0.5);
    const Samples searches = sample(100, [&] {
        focus.forget();
        if (!found()) throw std::runtime_error(name + " lost its focus");
    });
    // While it keeps the focus, one question tells that the element found last still has it.
    const Samples checks = sample(100, [&] {
        if (!found()) throw std::runtime_error(name + " lost its focus");
    });
    const auto row = [&](const std::string& what, double ratio) {
        return Figure{
            .what = what, .unit = "ms", .peer = "one AT-SPI question, p50", .reference = once, .ratio = ratio};
    };
    reportPercentiles(row(fmt::format("focused element of {}, while it stays", name), 10), checks);
    reportPercentiles(row(fmt::format("focused element of {}, searched afresh", name), 200), searches);
    // A click amid the window, and the question of what follows it, which first tells whether it was on a password
    // field.
    XConnection x;
    const auto window = XWindow::read(x, focus.keyboardWindow().value_or(XCB_NONE));
    if (!window) throw std::runtime_error(name + " has no window");
    const Point origin = desktopOrigin(x);
    const Point middle = window->client().center();
    const Samples clicks = sample(100, [&] {
        focus.willMoveFocus({.click = Point{middle.x - origin.x, middle.y - origin.y}});
        static_cast<void>(focus.isSecureInput());
    });
    reportPercentiles(row(fmt::format("secure input of {} after a click", name), 400), clicks);
}

const Benchmark focusSearch("focus", [] {
    {
        test::Desktop desktop;
        test::TextEditor kwrite(desktop, "kwrite");
        reportFocusSearch(desktop, kwrite.program(), "KWrite");
    }
    {
        test::Desktop desktop;
        test::TextEditor mousepad(desktop, "mousepad");
        reportFocusSearch(desktop, mousepad.program(), "Mousepad");
    }
    // Neither toolkit searches its own tree, which is walked from here.
    for (const auto& [toolkit, name] : {std::pair("gtk4", "a GTK 4 text area"), std::pair("qt6", "a Qt 6 text area")}) {
        test::Desktop desktop;
        test::ToolkitFields fields(desktop, toolkit);
        fields.focus("area");
        reportFocusSearch(desktop, fields.program(), name);
    }
    test::Desktop desktop;
    test::Program chromium = desktop.start(
        {"chromium", "--no-sandbox", "--no-first-run", "--password-store=basic", "--force-renderer-accessibility",
         "--user-data-dir=" + (desktop.path() / "chromium").string(), "data:text/html,<input autofocus>"});
    // Its page does not take the focus on a desktop of Xvfb, so the user goes to its address bar.
    if (!test::eventually([&] {
            return desktop.run({"xdotool", "search", "--pid", std::to_string(chromium.pid())}).status == 0;
        }))
        throw std::runtime_error("Chromium showed no window");
    desktop.output({"xdotool", "key", "ctrl+l"});
    reportFocusSearch(desktop, chromium, "Chromium");
});

} // namespace
} // namespace tolvi::bench
