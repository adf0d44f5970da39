// The quick panel in a window of its own, over the real desktop. Each line of input is a JSON command and gets one
// line in reply:
//
//   {"model": "firstRun" | "everyday" | "full", "limit": points}   shows that model
//   {"find": accessible name}                                      gives the control's centre on the screen
//   {"expire": true}                                               lets the time of a copied secret run out
//
// Every reply also holds the state of the window and the actions that were called so far.

#include "Support/Paths.h"
#include "TolviLinux/Application/LinuxPreferences.h"
#include "TolviPanel/Controls.h"
#include "TolviPanel/Controls/Stacks.h"
#include "TolviPanel/Controls/TextLabel.h"
#include "TolviPanel/QuickPanel/QuickPanel.h"
#include "TolviPanel/SampleModels.h"
#include "TolviPanel/SensitiveCopy.h"
#include "TolviPanel/Style/ApplicationTheme.h"
#include "TolviPanel/Style/Fonts.h"

#include <iostream>
#include <thread>

#include <QApplication>

namespace tolvi::test {
namespace {

class Fixture {
public:
    Fixture() {
        panel_.move(100, 60);
        panel_.show();
    }

    Json answer(const Json& command) {
        if (command["model"] == "firstRun") panel_.apply(SampleModels::firstRun());
        if (command["model"] == "everyday") panel_.apply(SampleModels::everyday());
        if (command["model"] == "full") panel_.apply(SampleModels::full());
        if (const auto limit = command["limit"].number()) panel_.setHeightLimit(*limit);
        Json reply = state();
        if (command.has("expire"))
            reply.set("cleared", SensitiveCopy::clearIfUnchanged(*QApplication::clipboard(), copied_));
        if (const QWidget* control = findControl(panel_, command["find"].string().value_or("-"))) {
            const QPoint center = control->mapToGlobal(control->rect().center());
            const bool isInView = control->visibleRegion().boundingRect() == control->rect();
            reply.set("x", center.x()).set("y", center.y()).set("inView", isInView).set("focused", control->hasFocus());
        }
        return reply;
    }

private:
    Json state() const {
        return Json::object({{"actions", called_},
                             {"active", panel_.isActiveWindow()},
                             {"height", panel_.height()},
                             {"popup", QApplication::activePopupWidget() != nullptr},
                             {"dark", Theme::appearanceOf(panel_) == Appearance::dark},
                             {"reducedMotion", preferences_->reducesMotion()},
                             {"screenReader", preferences_->usesScreenReader()},
                             {"keyboardNavigation", preferences_->navigatesByKeyboard()}});
    }

    QuickPanelActions actions() {
        return {.openStudio = [this] { called_.emplace_back("openStudio"); },
                .copy =
                    [this](const std::string& value, bool sensitive) {
                        copied_ = SensitiveCopy::write(value, sensitive, *QApplication::clipboard());
                        called_.emplace_back("copy");
                    },
                .setSwitch = [this](const QuickPanelAPI::Switch& change) { called_.push_back(change.body().text()); },
                .mosaicScope = [this](const std::string& scope) { called_.push_back(scope); },
                .quit = [this] { called_.emplace_back("quit"); }};
    }

    static QWidget* lookPicker() {
        return Stacks::group(
            Stacks::row(0, {new TextLabel("Look picker", Fonts::body(), Theme::text)}, {70, 40, 70, 40}));
    }

    std::vector<std::string> called_;
    SensitiveCopy::Entry copied_;
    std::unique_ptr<DesktopPreferences> preferences_ = makeLinuxPreferences();
    ApplicationTheme theme_{*preferences_};
    QuickPanel panel_{actions(), *preferences_, {.lookPicker = lookPicker}};
};

} // namespace
} // namespace tolvi::test

int main(int argc, char** argv) {
    using namespace tolvi;
    QApplication application(argc, argv);
    L10n::setBundle(test::Paths::sourceFolder() / "Resources");
    test::Fixture fixture;
    const std::jthread reader([&] {
        for (std::string line; std::getline(std::cin, line);) {
            QMetaObject::invokeMethod(&application, [&fixture, line] {
                std::cout << fixture.answer(Json::parse(line).value()).text() << std::endl;
            });
        }
        QMetaObject::invokeMethod(&application, &QApplication::quit);
    });
    return QApplication::exec();
}
