#include "Support/Desktop.h"
#include "Support/StubService.h"
#include "TolviPanel/SampleModels.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using testing::HasSubstr;

/// The fixture's window (Fixture/main.cpp), worked with the real pointer and keyboard.
class PanelWindow {
public:
    PanelWindow(Desktop& desktop, std::string_view model)
        : desktop_(desktop), program_(desktop.start({Paths::fixture("PanelFixture")})) {
        ask({{"model", model}});
        await("active", true);
    }

    Json ask(std::initializer_list<Json::Field> command = {}) {
        program_.writeLine(Json::object(command).text());
        return program_.readJson();
    }

    void await(const std::string& key, const Json& value, const std::string& control = "-") {
        if (!eventually([&] { return ask({{"find", control}})[key] == value; })) {
            throw std::runtime_error("waited for " + key + " in " + ask({{"find", control}}).text());
        }
    }

    void pointAt(const std::string& control) {
        await("inView", true, control);
        const Json place = ask({{"find", control}});
        desktop_.output({"xdotool", "mousemove", place["x"].text(), place["y"].text()});
    }

    void click(const std::string& control) {
        pointAt(control);
        desktop_.output({"xdotool", "click", "1"});
    }

private:
    Desktop& desktop_;
    Program program_;
};

Json actions(const std::vector<std::string>& names) {
    return names;
}

TEST(PanelOnTheDesktop, ShowsACodeThatScansAndCopiesThePinForAWhile) {
    Desktop desktop;
    PanelWindow window(desktop, "firstRun");
    window.click("Show code");
    const Path screenshot = desktop.path() / "screen.png";
    EXPECT_TRUE(eventually([&] {
        desktop.screenshot(screenshot);
        return desktop.run({"zbarimg", "--quiet", "--raw", "--oneshot", "--nodbus", screenshot})
            .output.starts_with(SampleModels::pairingLink);
    }));

    const auto paste = [&](const std::string& target = "UTF8_STRING") {
        return desktop.run({"xclip", "-selection", "clipboard", "-out", "-target", target}).output;
    };
    window.click("Copy PIN");
    window.await("actions", actions({"copy"}));
    EXPECT_EQ(paste(), "4821");
    EXPECT_EQ(paste("x-kde-passwordManagerHint"), "secret");
    EXPECT_THAT(paste("TARGETS"), AllOf(HasSubstr("ConcealedType"), HasSubstr("TransientType")));
    window.ask({{"expire", true}});
    EXPECT_TRUE(eventually([&] { return paste().empty(); }));

    window.click("Copy PIN");
    window.await("actions", actions({"copy", "copy"}));
    Program other = desktop.start({"xclip", "-selection", "clipboard", "-quiet"});
    other.write(toBytes("a shopping list"));
    other.closeInput();
    ASSERT_TRUE(eventually([&] { return paste() == "a shopping list"; }));
    EXPECT_EQ(window.ask({{"expire", true}})["cleared"], false);
    EXPECT_EQ(paste(), "a shopping list");
}

TEST(PanelOnTheDesktop, ScrollsOnALowScreenAndKeepsMenuAndFocusThroughANewModel) {
    Desktop desktop;
    PanelWindow window(desktop, "full");
    EXPECT_EQ(window.ask({{"limit", 300}})["height"], 300);
    window.await("inView", false, "Tile…");
    window.pointAt("Phones");
    desktop.output({"xdotool", "click", "--repeat", "20", "--delay", "1", "5"});
    window.await("inView", true, "Quit Tolvi");

    window.click("Tile…");
    window.await("popup", true);
    EXPECT_EQ(window.ask({{"model", "everyday"}})["popup"], true);
    desktop.output({"xdotool", "key", "Up", "Return"});
    window.await("actions", actions({"p1"}));

    // From the face: the pairing button, the agents, then the first switch.
    window.await("focused", true, "Tolvi color");
    desktop.output({"xdotool", "key", "Tab", "Tab", "Tab"});
    window.await("focused", true, "Remote");
    window.await("inView", true, "Remote");
    window.ask({{"model", "full"}});
    desktop.output({"xdotool", "key", "space"});
    window.await("actions", actions({"p1", R"({"remote":false})"}));
}

TEST(PanelOnTheDesktop, AnswersItsShortcutsAndOpensTheLookPickerUnderTheFace) {
    Desktop desktop;
    PanelWindow window(desktop, "everyday");
    for (const bool isOpen : {true, false, true, false}) {
        window.click("Tolvi color");
        window.await("popup", isOpen);
    }
    desktop.output({"xdotool", "key", "ctrl+comma"});
    window.await("actions", actions({"openStudio"}));
    desktop.output({"xdotool", "key", "ctrl+q"});
    window.await("actions", actions({"openStudio", "quit"}));
}

TEST(PanelOnTheDesktop, FollowsTheUsersPreferences) {
    Desktop desktop;
    std::atomic<int> preferred = 0;
    StubService portal(desktop, "org.freedesktop.portal.Desktop");
    portal.onCall("ReadAll", "a{sa{sv}}", [&](const Json::Array&) {
        const Json value = BusMessage::variant("u", preferred.load());
        const Json appearance = Json::object({{"color-scheme", value}, {"reduced-motion", value}});
        return Json::Array{Json::object({{"org.freedesktop.appearance", appearance}})};
    });
    PanelWindow window(desktop, "everyday");
    // The accessibility bus is on here, which is not yet a screen reader.
    for (const char* key : {"dark", "reducedMotion", "screenReader", "keyboardNavigation"}) {
        EXPECT_EQ(window.ask()[key], false) << key;
    }

    preferred = 1;
    portal.emit("/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "SettingChanged", "ssv",
                {"org.freedesktop.appearance", "color-scheme", BusMessage::variant("u", 1)});
    window.await("dark", true);
    window.await("reducedMotion", true);

    desktop.output({"dbus-send", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                    "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:ScreenReaderEnabled",
                    "variant:boolean:true"});
    window.await("screenReader", true);

    desktop.output({"xdotool", "key", "Shift_L"});
    desktop.output({"setxkbmap", "-option", "keypad:pointerkeys"});
    desktop.output({"xdotool", "key", "shift+Num_Lock"});
    window.await("keyboardNavigation", true);
}

} // namespace
} // namespace tolvi::test
