#include "TolviPanel/Sections/HostState.h"

#include "TolviPanel/Controls/Spinner.h"

namespace tolvi {
namespace {

bool isStarting(const QuickPanelModel& model) {
    return model.status == QuickPanelModel::Status::starting;
}

class StartingRow final : public Section {
public:
    StartingRow() : Section("starting") {
        auto* text = new TextLabel(L10n::statusStarting(), Fonts::callout(), Theme::secondary);
        setLayout(Stacks::row(8, {Stacks::Spacer{}, new Spinner(Spinner::small), text, Stacks::Spacer{}}));
        setFixedHeight(60);
    }

    bool apply(const QuickPanelModel& model) override { return isStarting(model); }
};

class RestartButton final : public Section {
public:
    explicit RestartButton(const QuickPanelActions& actions) : Section("restart") {
        const FlatButton::Content content{.symbol = "arrow.clockwise", .title = L10n::restart(), .leading = false};
        setLayout(Stacks::column(0, {new FlatButton(content, FlatStyle::prominent(), actions.restart)}));
    }

    bool apply(const QuickPanelModel& model) override { return !isRunning(model) && !isStarting(model); }
};

} // namespace

Section* makeStartingRow() {
    return new StartingRow;
}

Section* makeRestartButton(const QuickPanelActions& actions) {
    return new RestartButton(actions);
}

} // namespace tolvi
