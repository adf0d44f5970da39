#include "Support/Browsers.h"
#include "Support/FixtureWindow.h"
#include "Support/StreamClient.h"
#include "Support/ToolkitFields.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Text.h"
#include "TolviLinux/LinuxPlatform.h"
#include "TolviPlatform/Focus.h"
#include "TolviPlatform/Platform.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

/// The desktop's own focus port, as the helper has it, with the toolkits asked to describe their interface.
std::unique_ptr<Platform> platformOf(const Desktop& desktop) {
    setenv("DISPLAY", desktop.environment.at("DISPLAY").c_str(), true);
    setenv("DBUS_SESSION_BUS_ADDRESS", desktop.environment.at("DBUS_SESSION_BUS_ADDRESS").c_str(), true);
    auto platform = makeLinuxPlatform();
    platform->focus().enableAccessibility();
    return platform;
}

struct Seen {
    std::string role;
    std::string subrole;
    bool isSecure = false;

    bool operator==(const Seen&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Seen& seen) {
        return out << seen.role << "/" << seen.subrole << (seen.isSecure ? " secure" : "");
    }
};

// Qt marks the current tab and the page focused as well as the field, and a tab comes first in the tree.
TEST(AccessibleFocus, FindsTheFieldThatTakesTheKeysUnderTabsAndContainers) {
    Desktop desktop;
    const auto platform = platformOf(desktop);
    Focus& focus = platform->focus();

    const std::pair<const char*, Seen> cases[] = {
        {"text", {"AXTextArea", "", false}},
        {"password", {"AXTextField", "AXSecureTextField", true}},
        {"button", {"AXUnknown", "", false}},
        {"text", {"AXTextArea", "", false}},
    };
    for (const Words& layout : {Words{}, Words{"--tabs"}}) {
        FixtureWindow window(desktop, layout);
        for (const auto& [widget, expected] : cases) {
            window.focus(widget);
            const auto seen = [&, widget = widget] {
                const auto element = focus.focusedElement();
                return element ? Seen{element->role, element->subrole, focus.isSecureInput()} : Seen{"none"};
            };
            EXPECT_TRUE(eventually([&] { return seen() == expected; }))
                << widget << (layout.empty() ? "" : " under tabs") << ": " << seen();
        }
        window.program().signal(SIGTERM);
        window.program().wait();
    }
}

InputRecord keyDown(std::uint16_t usage) {
    return {.kind = InputKind::key, .phase = InputPhase::down, .a = static_cast<std::int16_t>(usage)};
}

/// With a password field focused, `type-text` and the stream's text and key downs are refused as secure.
void expectTheFocusedPasswordFieldRefused(Desktop& desktop, const std::string& program) {
    EXPECT_EQ(desktop.helper({"type-text", R"({"text":"abcd"})"}), (Result{4, "", "password field focused\n"}))
        << program;
    StreamClient log(desktop, {"--input", "log", "--source", "synthetic", "--fps", "5"});
    EXPECT_EQ(log.nextMessage("helper.secure")["on"], true) << program;
    EXPECT_EQ(log.verdictOf(InputRecord::text("a", 0)[0])["refused"], "secure") << program;
    EXPECT_EQ(log.verdictOf(keyDown(0x04))["refused"], "secure") << program;
}

// GTK 4 marks the focused field visible but not showing, Qt marks its containers focused too, and each answers over
// AT-SPI in its own way: in each toolkit the field is found, typed into exactly on two layouts, and a password field
// takes only the keys of the person at the desk.
TEST(AccessibleFocus, FindsTheFieldOfEveryToolkitAndKeepsThePhoneOutOfItsPasswordField) {
    const std::pair<const char*, std::string> layouts[] = {{"us", "Grüße, Zoë: café @home {x} ~ 日本"},
                                                           {"de", "Straße naïve ¿qué? [x] \\ | ß€"}};
    for (const char* toolkit : {"gtk3", "gtk4", "qt5", "qt6"}) {
        Desktop desktop;
        const auto platform = platformOf(desktop);
        Focus& focus = platform->focus();
        ToolkitFields fields(desktop, toolkit);
        const std::pair<const char*, Seen> roles[] = {
            {"text", {"AXTextField", "", false}},
            {"area", {"AXTextArea", "", false}},
            {"password", {"AXTextField", "AXSecureTextField", true}},
        };
        for (const auto& [field, expected] : roles) {
            fields.focus(field);
            const auto seen = [&] {
                const auto element = focus.focusedElement();
                return element ? Seen{element->role, element->subrole, focus.isSecureInput()} : Seen{"none"};
            };
            EXPECT_TRUE(eventually([&] { return seen() == expected; })) << toolkit << " " << field << ": " << seen();
        }

        for (const auto& [layout, text] : layouts) {
            desktop.output({"setxkbmap", layout});
            for (const char* field : {"text", "area"}) {
                fields.focus(field);
                const std::string before = fields.content(field);
                const std::string typed = std::string(field) == "area" ? text + "\n" : text;
                EXPECT_EQ(desktop.helper({"type-text", Json::object({{"text", typed}}).text()}), Result{})
                    << toolkit << " " << field << " on " << layout;
                EXPECT_TRUE(eventually([&] { return fields.content(field) == before + typed; }))
                    << toolkit << " " << field << " on " << layout << ": " << fields.content(field);
            }
        }

        fields.focus("password");
        expectTheFocusedPasswordFieldRefused(desktop, toolkit);
        StreamClient stream(desktop, {"--source", "synthetic", "--fps", "5", "--cursor", "0"});
        std::vector<InputRecord> typing = InputRecord::text("PHONE", 0);
        typing.push_back(keyDown(0x04));
        stream.input(typing);
        // The person at the desk types on: what the stream sent before has been judged by then.
        stream.input({{.kind = InputKind::pointer, .phase = InputPhase::move, .u = 1024, .v = 1024}});
        ASSERT_TRUE(eventually([&] {
            return desktop.output({"xdotool", "getmouselocation"}).starts_with("x:20 y:12 ");
        }));
        desktop.output({"xdotool", "type", "user"});
        EXPECT_TRUE(eventually([&] { return fields.content("password") == "user"; }))
            << toolkit << ": " << fields.content("password");
    }
}

// A click or Tab that the app has still to act on, as a browser's page acts late, may take the focus into a password
// field. Here they are only told of and never posted, so the app never acts: a click on the password field counts as
// secure in each toolkit, GTK 4 with its places in the window too, and one elsewhere does not; Tab counts in a window
// that holds a password field until the focus moves, or for a second at most, and not in one without; so does Return,
// but in a text area, where it starts a line.
TEST(AccessibleFocus, CountsInputAsSecureWhileAClickOrAKeyMayStillTakeTheFocusIntoAPasswordField) {
    for (const char* toolkit : {"gtk3", "gtk4", "qt5", "qt6"}) {
        Desktop desktop;
        const auto platform = platformOf(desktop);
        Focus& focus = platform->focus();
        ToolkitFields fields(desktop, toolkit);
        // The focus is known to be in the line only once its element says so: the text area is not secure either.
        const auto isOnTheLine = [&] {
            const auto element = focus.focusedElement();
            return element && element->role == "AXTextField" && !focus.isSecureInput();
        };
        fields.focus("text");
        ASSERT_TRUE(eventually(isOnTheLine)) << toolkit;
        focus.willMoveFocus({.click = fields.frameOf("password").center()});
        EXPECT_TRUE(focus.isSecureInput()) << toolkit << ", a click on the password field";
        focus.willMoveFocus({.click = fields.frameOf("area").center()});
        EXPECT_FALSE(focus.isSecureInput()) << toolkit << ", a click on the text area";
        focus.willMoveFocus({});
        EXPECT_TRUE(focus.isSecureInput()) << toolkit << ", Tab";
        fields.focus("area");
        EXPECT_TRUE(eventually([&] { return !focus.isSecureInput(); })) << toolkit << ", Tab once the focus moved";
        focus.willMoveFocus({.isReturn = true});
        EXPECT_FALSE(focus.isSecureInput()) << toolkit << ", Return in the text area";
        focus.willMoveFocus({});
        EXPECT_TRUE(focus.isSecureInput()) << toolkit << ", Tab again";
        EXPECT_TRUE(eventually([&] { return !focus.isSecureInput(); })) << toolkit << ", Tab a while after";
        fields.focus("text");
        ASSERT_TRUE(eventually(isOnTheLine)) << toolkit;
        focus.willMoveFocus({.isReturn = true});
        EXPECT_TRUE(focus.isSecureInput()) << toolkit << ", Return in the line";
    }
    Desktop desktop;
    const auto platform = platformOf(desktop);
    Focus& focus = platform->focus();
    FixtureWindow window(desktop, {"--plain"});
    ASSERT_TRUE(eventually([&] { return focus.focusedPid() == window.program().pid() && !focus.isSecureInput(); }));
    focus.willMoveFocus({});
    EXPECT_FALSE(focus.isSecureInput()) << "Tab in a window without a password field";
}

// An app that speaks AT-SPI and stops answering, here stopped by a signal, has no focus known to be safe: while it is
// stopped the phone's text and key downs are refused as secure and type-text refuses, and once it answers again they
// go in. Each question to it has its deadline, so the input queue never waits for the app.
TEST(AccessibleFocus, RefusesThePhonesKeysWhileTheFocusedAppDoesNotAnswer) {
    Desktop desktop;
    static_cast<void>(platformOf(desktop));
    ToolkitFields fields(desktop, "gtk3");
    fields.focus("text");
    StreamClient log(desktop, {"--input", "log", "--source", "synthetic", "--fps", "5"});
    const InputRecord letter = InputRecord::text("a", 0)[0];
    ASSERT_EQ(log.nextMessage("helper.secure")["on"], false);
    ASSERT_TRUE(log.verdictOf(letter)["refused"].isNull());
    fields.program().signal(SIGSTOP);
    EXPECT_EQ(log.nextMessage("helper.secure")["on"], true);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(log.verdictOf(letter)["refused"], "secure") << round;
        EXPECT_EQ(log.verdictOf(keyDown(0x04))["refused"], "secure") << round;
    }
    EXPECT_EQ(desktop.helper({"type-text", R"({"text":"stopped"})"}).status, 5)
        << "not known is no password field, and takes no text";
    fields.program().signal(SIGCONT);
    EXPECT_EQ(log.nextMessage("helper.secure")["on"], false);
    EXPECT_TRUE(log.verdictOf(letter)["refused"].isNull());
    EXPECT_TRUE(log.verdictOf(keyDown(0x04))["refused"].isNull());
    EXPECT_EQ(desktop.helper({"type-text", R"({"text":"again"})"}), Result{});
    EXPECT_TRUE(eventually([&] { return fields.content("text") == "again"; })) << fields.content("text");
}

// Under load an app may answer one question late, and the next in time: the focus is then not known only for the
// question that went unanswered, rather than for a while after it.
TEST(AccessibleFocus, AnAppThatAnsweredOneQuestionLateIsAskedAgainAtOnce) {
    for (const char* toolkit : {"gtk3", "qt5"}) {
        Desktop desktop;
        const auto platform = platformOf(desktop);
        Focus& focus = platform->focus();
        ToolkitFields fields(desktop, toolkit);
        fields.focus("text");
        ASSERT_TRUE(eventually([&] { return focus.focusState().kind == FocusKind::text; })) << toolkit;
        fields.program().signal(SIGSTOP);
        EXPECT_EQ(focus.focusState().kind, FocusKind::notKnown) << toolkit << ", stopped";
        fields.program().signal(SIGCONT);
        // It has answered its own line since, so it answers the bus too.
        EXPECT_EQ(fields.content("text"), "") << toolkit;
        EXPECT_EQ(focus.focusState().kind, FocusKind::text) << toolkit << ", once it answers again";
    }
}

// A Qt text edit or line shown alone is the window itself, with nothing focused inside it: it takes the text, unless it
// is a password field.
TEST(AccessibleFocus, AWindowThatIsItselfATextFieldTakesText) {
    for (const std::string toolkit : {"qt5", "qt6"}) {
        for (const std::string field : {"area", "text", "password"}) {
            Desktop desktop;
            ToolkitFields alone(desktop, toolkit, "#808080", false, {"--alone", field});
            const Result typed = desktop.helper({"type-text", R"({"text":"alone"})"});
            const bool isPassword = field == "password";
            EXPECT_EQ(typed.status, isPassword ? 4 : 0) << toolkit << " " << field << ": " << typed.errors;
            if (isPassword) {
                EXPECT_EQ(alone.content(field), "") << toolkit;
            } else {
                EXPECT_TRUE(eventually([&] { return alone.content(field) == "alone"; })) << toolkit << " " << field;
            }
        }
    }
}

// Without the window manager's word the keyboard's window is the one that has X's input focus; an app with no tree at
// all has no known focus, and none that is secure.
TEST(AccessibleFocus, FindsTheKeyboardsWindowWithoutTheWindowManager) {
    Desktop desktop;
    const auto platform = platformOf(desktop);
    Focus& focus = platform->focus();
    ToolkitFields fields(desktop, "gtk3");
    fields.focus("password");
    const std::string window = desktop.output({"xdotool", "getactivewindow"});
    desktop.output({"xprop", "-root", "-remove", "_NET_ACTIVE_WINDOW"});
    EXPECT_EQ(focus.focusedWindow(), parseDigits<WindowId>(Text::trimmed(window)));
    EXPECT_TRUE(focus.isSecureInput());

    Program xterm = desktop.start({"xterm", "-title", "No tree"});
    ASSERT_TRUE(eventually([&] { return desktop.run({"xdotool", "search", "--name", "No tree"}).status == 0; }));
    desktop.output({"xdotool", "search", "--name", "No tree", "windowactivate", "--sync"});
    ASSERT_TRUE(eventually([&] { return focus.focusedPid() == xterm.pid(); }));
    EXPECT_FALSE(focus.isSecureInput());
    EXPECT_FALSE(focus.focusedElement().has_value());
    // The watch of the phone's focus names the app by its process where no element tells it.
    EXPECT_EQ(focus.focusState().pid, xterm.pid());
}

// Firefox and Chromium search their own trees: their fields are found and typed into exactly on two layouts, and their
// password fields take no text of the phone's.
TEST(AccessibleFocus, FindsTheFieldOfEachBrowser) {
    for (const Browser::Kind kind : {Browser::Kind::firefox, Browser::Kind::chromium}) {
        const char* browserName = kind == Browser::Kind::firefox ? "firefox" : "chromium";
        Desktop desktop(1280, 1000);
        const Browser browser(desktop, kind, fieldsPage(desktop), false, "0,0,900,900", "Fields");
        const std::string window = browser.window("Fields");
        desktop.output(
            {"xdotool", "windowsize", "--sync", window, "900", "900", "windowmove", "--sync", window, "0", "0"});
        const auto content = [&](const std::string& field) { return fieldOfPage(desktop, window, field); };
        // As a user of the keyboard does: a click on Chromium's page does not move its focus on this desktop.
        const auto focus = [&](const std::string& field) {
            desktop.output({"xdotool", "windowactivate", "--sync", window});
            const auto isThere = [&] { return pollUntil(1s, 20ms, [&] { return content("focus") == field; }); };
            for (int press = 0; press < 12 && !isThere(); ++press)
                desktop.output({"xdotool", "key", "--window", window, "Tab"});
            if (!isThere()) throw std::runtime_error(std::string("no focus in ") + field + " of " + browserName);
        };
        for (const auto& [layout, text] :
             {std::pair("us", "Grüße, Zoë: café @home {x}"), std::pair("de", "Straße ¿qué? [x] ß€")}) {
            desktop.output({"setxkbmap", layout});
            for (const std::string field : {"text", "area"}) {
                const std::string before = content(field);
                focus(field);
                EXPECT_EQ(desktop.helper({"type-text", Json::object({{"text", text}}).text()}), Result{})
                    << browserName << " " << field << " on " << layout;
                // The whole page tells where any missing letters went.
                EXPECT_TRUE(eventually([&] { return content(field) == before + text; }))
                    << browserName << " " << field << " on " << layout << ": "
                    << desktop.output({"xdotool", "getwindowname", window});
            }
        }
        focus("password");
        expectTheFocusedPasswordFieldRefused(desktop, browserName);
        EXPECT_EQ(content("password"), "") << browserName;
    }
}

} // namespace
} // namespace tolvi::test
