#include "Support/Fakes/FakeDesktopPreferences.h"
#include "Support/OffscreenApplication.h"
#include "TolviPanel/Controls.h"
#include "TolviPanel/QuickPanel/QuickPanel.h"
#include "TolviPanel/SampleModels.h"
#include "TolviPanel/Sections/Section.h"

#include <QAccessible>
#include <fmt/format.h>
#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using Status = QuickPanelModel::Status;
using testing::ElementsAre;
using testing::IsEmpty;

class Panel : public testing::Test {
protected:
    void open(const QuickPanelModel& model, QuickPanelOptions options = {}) {
        panel.emplace(actions(), preferences, std::move(options));
        panel->apply(model);
        panel->show();
    }

    std::function<void()> recorder(std::string name) {
        return [this, name] { called.push_back(name); };
    }

    QuickPanelActions actions() {
        return {.openStudio = recorder("openStudio"),
                .openDev = recorder("openDev"),
                .copy = [this](const std::string& value, bool secret) { record("copy {} {}", value, secret); },
                .retryPairing = recorder("retryPairing"),
                .revealPairing = recorder("revealPairing"),
                .pairingClosed = recorder("pairingClosed"),
                .restart = recorder("restart"),
                .showSettings = [this](Rect frame) { record("settings at {} by {}", frame.maxX(), frame.height); },
                .chooseKeepAwakeMode = [this](Rect frame) { record("modes at {}", frame.x); },
                .setSwitch = [this](const QuickPanelAPI::Switch& change) { record("{}", change.body().text()); },
                .focusAgent = [this](const std::string& id) { record("focus {}", id); },
                .arrange = recorder("arrange"),
                .mosaicLayout = [this](const std::string& layout) { record("layout {}", layout); },
                .mosaicPause = [this](bool paused) { record("pause {}", paused); },
                .undoArrange = recorder("undoArrange"),
                .arrangeSteps = recorder("arrangeSteps"),
                .stopListening = recorder("stopListening"),
                .quit = recorder("quit"),
                .toggleScreen = recorder("toggleScreen")};
    }

    void record(std::string_view format, const auto&... values) {
        called.push_back(fmt::format(fmt::runtime(format), values...));
    }

    bool shows(const std::string& name) const { return findControl(*panel, name) != nullptr; }

    QAccessibleInterface& element(const std::string& name) const {
        QWidget* control = findControl(*panel, name);
        if (!control) throw std::runtime_error("the panel does not show " + name);
        return *QAccessible::queryAccessibleInterface(control);
    }

    /// The actions that it calls.
    std::vector<std::string> click(const std::string& name) {
        qobject_cast<QAbstractButton*>(element(name).object())->click();
        return std::exchange(called, {});
    }

    /// From the top.
    std::string sections() const {
        QApplication::processEvents();
        std::map<int, std::string> byPlace;
        for (const auto* section :
             panel->findChild<QWidget*>("header")->parent()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (section->isVisible()) byPlace[section->y()] = section->objectName().toStdString();
        }
        std::string names;
        for (const auto& [y, name] : byPlace) names += (names.empty() ? "" : " ") + name;
        return names;
    }

    OffscreenApplication application;
    FakeDesktopPreferences preferences;
    std::vector<std::string> called;
    std::optional<QuickPanel> panel;
};

TEST_F(Panel, ShowsTheCardsOfEachStatusInOrder) {
    QuickPanelModel model = SampleModels::full();
    open(model);
    EXPECT_EQ(sections(), "header permissions phones pairing listen screen agents toggles arrange mosaic footer");
    model.panel = {{model.panel->phones}};
    panel->apply(model);
    EXPECT_EQ(sections(), "header permissions phones pairing listen screen footer");
    panel->apply(SampleModels::firstRun());
    EXPECT_EQ(sections(), "header invite pairing footer");

    model = SampleModels::full();
    model.status = Status::starting;
    panel->apply(model);
    EXPECT_EQ(sections(), "header permissions starting footer");
    for (const Status down : {Status::stopped, Status::unavailable, Status::restarting}) {
        panel->apply({.status = down, .restartingIn = 3, .lastError = "no port", .panel = model.panel});
        EXPECT_EQ(sections(), "header restart footer");
    }
    EXPECT_TRUE(shows("Tolvi stopped. Retrying in 3 s · no port"));
    EXPECT_THAT(click("Open Tolvi Studio"), IsEmpty());
    EXPECT_THAT(click("Restart"), ElementsAre("restart"));
}

TEST_F(Panel, EachControlCallsItsAction) {
    QuickPanelModel model = SampleModels::full();
    model.missingPermissions[0].request = recorder("request input");
    model.missingPermissions[1].request = recorder("request screen");
    model.arrangeLine->steps = true;
    open(model, {.permissionsExpanded = true});
    const std::pair<std::string, std::string> controls[] = {
        {"Allow Accessibility", "request input"},
        {"Restart Tolvi", "request screen"},
        {"+1 more", "openStudio"},
        {"Pair another phone", "revealPairing"},
        {"Copy PIN", "copy 4821 true"},
        {"Copy address", "copy 192.168.100.123:8620 false"},
        {"Hide code", "pairingClosed"},
        {"Stop playing this Mac's sound on the phone", "stopListening"},
        {"Sharing with Ada's phone, Stop", "toggleScreen"},
        {"2 agents working · 1 needs you, builder · storefront", "focus session-7"},
        {"Keep awake", R"({"keepAwake":"off"})"},
        {"Keep-awake mode", "modes at 50"},
        {"Arrange windows", "arrange"},
        {"Undo", "undoArrange"},
        {"Show steps", "arrangeSteps"},
        {"Pause Mosaic", "pause true"},
        {"Side", "layout side"},
        {"Open Tolvi Studio", "openStudio"},
        {"More", "settings at 296 by 26"},
        {"Quit Tolvi", "quit"},
    };
    for (const auto& [name, action] : controls) EXPECT_THAT(click(name), ElementsAre(action)) << name;

    model.panel->agents.emplace();
    model.panel->remote->signedIn = false;
    model.arranging = true;
    panel->apply(model);
    EXPECT_THAT(click("No agents working"), ElementsAre("openDev"));
    EXPECT_THAT(click("Remote"), IsEmpty());
    EXPECT_THAT(click("Arrange windows"), IsEmpty());
}

TEST_F(Panel, ASwitchMovesOnlyWithTheNextModel) {
    QuickPanelModel model = SampleModels::everyday();
    open(model);
    const auto picture = [&] { return findControl(*panel, "Do not disturb")->grab().toImage(); };
    const QImage off = picture();
    EXPECT_THAT(click("Do not disturb"), ElementsAre(R"({"dnd":true})"));
    EXPECT_EQ(picture(), off);
    EXPECT_FALSE(element("Do not disturb").state().checked);

    model.panel->dnd->on = true;
    panel->apply(model);
    EXPECT_NE(picture(), off);
    EXPECT_TRUE(element("Do not disturb").state().checked);
    EXPECT_EQ(element("Do not disturb").role(), QAccessible::CheckBox);
    EXPECT_EQ(element("Do not disturb").text(QAccessible::Description), "agent alerts paused");
}

TEST_F(Panel, APermissionKeepsItsButtonWhenAnotherIsGranted) {
    QuickPanelModel model = SampleModels::full();
    open(model);
    EXPECT_FALSE(shows("Restart Tolvi"));
    click("2 permissions pending");
    const QWidget* button = findControl(*panel, "Restart Tolvi");
    model.missingPermissions.erase(model.missingPermissions.begin());
    panel->apply(model);
    EXPECT_EQ(element("Restart Tolvi").object(), button);
    EXPECT_FALSE(shows("Allow Accessibility"));
    EXPECT_EQ(element("1 permission pending").text(QAccessible::Value), "Expanded");
}

TEST_F(Panel, TheConnectCardFollowsThePairingState) {
    using State = QuickPanelModel::Pairing::State;
    QuickPanelModel model = SampleModels::firstRun();
    open(model, {.pairingRevealed = true});
    const auto shown = [&](State state) {
        model.pairing.state = state;
        panel->apply(model);
        return std::array{shows("Pairing QR code"), shows("This computer: Ada's desk 7F3A"),
                          shows(L10n::pairNoNetwork()), shows(L10n::pairRemoteReady()), shows("Retry")};
    };
    EXPECT_THAT(shown(State::ready), ElementsAre(true, true, false, true, false));
    EXPECT_THAT(shown(State::concealed), ElementsAre(true, true, false, true, false));
    EXPECT_THAT(shown(State::noNetwork), ElementsAre(false, true, true, false, false));
    EXPECT_THAT(shown(State::loading), ElementsAre(false, false, false, false, false));
    EXPECT_THAT(shown(State::failed), ElementsAre(false, false, false, false, true));
    EXPECT_THAT(click("Retry"), ElementsAre("retryPairing"));

    click("Copy PIN");
    EXPECT_TRUE(shows("Copied"));
    ASSERT_TRUE(application.until([&] { return shows("Copy PIN"); }));
    panel->apply(model.redacted());
    EXPECT_THAT(click("Copy PIN"), IsEmpty());
    EXPECT_EQ(element("PIN").text(QAccessible::Value), "");
}

TEST_F(Panel, UnfoldingEndsInThePictureThatAJumpGives) {
    open(SampleModels::full(), {.permissionsExpanded = true, .pairingRevealed = true, .scrolling = false});
    const QImage unfolded = panel->grab().toImage();
    preferences.reducedMotion = false;
    open(SampleModels::full(), {.scrolling = false});
    click("2 permissions pending");
    click("Pair another phone");
    ASSERT_TRUE(application.until([&] { return panel->height() == unfolded.height(); }));
    EXPECT_TRUE(application.until([&] { return panel->grab().toImage() == unfolded; }));
}

TEST_F(Panel, TheCodeHidesWhenAPhoneJoinsOrThePanelLeavesTheScreen) {
    open(SampleModels::firstRun());
    const int closedHeight = panel->height();
    click("Show code");
    EXPECT_TRUE(application.until([&] { return panel->height() > closedHeight + 116; }));
    panel->apply(SampleModels::everyday());
    panel->apply(SampleModels::full());
    EXPECT_THAT(std::exchange(called, {}), ElementsAre("pairingClosed"));

    click("Pair another phone");
    panel->apply(SampleModels::firstRun());
    EXPECT_TRUE(shows("PIN")) << "a phone that leaves does not close it";
    panel->hide();
    panel->setOnScreen(false);
    EXPECT_THAT(called, ElementsAre("pairingClosed"));
    panel->apply(SampleModels::firstRun());
    EXPECT_EQ(panel->height(), closedHeight) << "its size is right before it is shown again";
}

TEST_F(Panel, TheCodeHidesAfterAWhileUnlessTheUserNeedsMoreTime) {
    for (const auto& [screenReader, keyboard] : {std::pair(true, false), {false, true}, {false, false}}) {
        preferences.screenReader = screenReader;
        preferences.keyboardNavigation = keyboard;
        preferences.screenReaderQueries = 0;
        open(SampleModels::firstRun(), {.pairReveal = 10ms});
        click("Show code");
        ASSERT_TRUE(application.until([&] { return preferences.screenReaderQueries > 0; }));
        EXPECT_EQ(shows("PIN"), screenReader || keyboard);
    }
    EXPECT_THAT(called, ElementsAre("pairingClosed"));
}

TEST_F(Panel, ThePlainFormHasNoLimitAndClosesNothing) {
    open(SampleModels::firstRun(), {.pairingRevealed = true, .scrolling = false});
    panel->apply(SampleModels::full());
    panel->setOnScreen(false);
    EXPECT_TRUE(shows("PIN"));
    EXPECT_GT(panel->height(), QuickPanelLayout::maxHeight);
}

} // namespace
} // namespace tolvi::test
