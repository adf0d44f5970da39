#include "TolviPanel/Sections/Footer.h"

#include "TolviPanel/QuickPanel/QuickPanelLayout.h"

namespace tolvi {
namespace {

class Footer final : public Section {
public:
    explicit Footer(const QuickPanelActions& actions)
        : Section("footer"),
          studio_(
              new FlatButton({.symbol = "slider.horizontal.3", .title = L10n::panelOpenStudio(), .minimumScale = 0.85},
                             FlatStyle::prominent(), actions.openStudio)),
          more_(new IconButton("ellipsis.circle", L10n::panelMore(), Theme::secondary,
                               [this, &actions] { actions.showSettings(QuickPanelLayout::frameInWindow(*more_)); })) {
        auto* quit = new IconButton("power", L10n::quit(), Theme::secondary, actions.quit);
        studio_->addAccessory(
            new TextLabel(L10n::studioShortcut(), Fonts::callout(Fonts::medium), Theme::white.faded(0.7)));
        // Qt's Control is the Command key on a Mac.
        studio_->setShortcut(Qt::CTRL | Qt::Key_Comma);
        quit->setShortcut(Qt::CTRL | Qt::Key_Q);
        setLayout(Stacks::column(6, {Stacks::row(6, {studio_, more_, quit}), loginError_}));
    }

    bool apply(const QuickPanelModel& model) override {
        studio_->setEnabled(isRunning(model));
        setOptionalText(*loginError_, model.loginError);
        return true;
    }

private:
    FlatButton* studio_;
    IconButton* more_;
    TextLabel* loginError_ = new TextLabel({}, Fonts::caption(), Theme::bad, {.lines = 2});
};

} // namespace

Section* makeFooter(const QuickPanelActions& actions) {
    return new Footer(actions);
}

} // namespace tolvi
