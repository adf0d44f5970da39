#include "TolviPanel/Sections/ActivityRows.h"

#include "TolviPanel/Controls/PlainText.h"

namespace tolvi {
namespace {

class ListenRow final : public Section {
public:
    explicit ListenRow(const QuickPanelActions& actions) : Section("listen") {
        auto* symbol = SymbolView::inColumn("headphones", Fonts::system(12, Fonts::semibold), Theme::primary);
        auto* stop = new FlatButton(L10n::listenStop(), FlatStyle::compactProminent(), actions.stopListening);
        Accessibility::setLabel(*stop, L10n::listenStopA11y());
        setLayout(Stacks::row(8, {symbol, Stacks::textBlock(1, {text_, muted_}), stop}, Stacks::padding(2, 0)));
    }

    bool apply(const QuickPanelModel& model) override {
        if (!isRunning(model) || !model.listen) return false;
        text_->setText(model.listen->text);
        muted_->setHidden(!model.listen->macMuted);
        return true;
    }

private:
    TextLabel* text_ = new TextLabel({}, Fonts::caption(Fonts::semibold), Theme::text, {.cut = Qt::ElideMiddle});
    TextLabel* muted_ = new TextLabel(L10n::listenMacMuted(), Fonts::caption2(), Theme::secondary);
};

class ScreenRow final : public Section {
public:
    explicit ScreenRow(const QuickPanelActions& actions)
        : Section("screen"), button_(new FlatButton({.symbol = "rectangle.on.rectangle", .cut = Qt::ElideMiddle},
                                                    FlatStyle::secondary(), actions.toggleScreen)) {
        button_->addAccessory(stop_);
        setLayout(Stacks::column(0, {button_}));
    }

    bool apply(const QuickPanelModel& model) override {
        constexpr FlatStyle alarming{Theme::bad.faded(0.18), Theme::bad, Theme::border};
        if (!isRunning(model) || !model.screen) return false;
        const auto& [sharing, text] = *model.screen;
        button_->setSymbol(sharing ? "rectangle.on.rectangle.slash" : "rectangle.on.rectangle");
        button_->setTitle(text, sharing ? text + ", " + L10n::screenStop() : text);
        button_->setFlatStyle(sharing ? alarming : FlatStyle::secondary());
        stop_->setHidden(!sharing);
        return true;
    }

private:
    FlatButton* button_;
    TextLabel* stop_ = new TextLabel(L10n::screenStop(), Fonts::callout(Fonts::semibold), Theme::bad);
};

class AgentsRow final : public Section {
public:
    explicit AgentsRow(const QuickPanelActions& actions)
        : Section("agents"), button_(new PlainButton([this, &actions] {
              const auto id = focusId_;
              id ? actions.focusAgent(*id) : actions.openDev();
          })) {
        button_->setLayout(Stacks::row(
            10, {symbol_, Stacks::textBlock(1, {text_, sub_}), SymbolView::chevron(Theme::secondary)}, insets));
        setLayout(Stacks::column(0, {button_}));
    }

    bool apply(const QuickPanelModel& model) override {
        if (!snapshot(model) || !snapshot(model)->agents) return false;
        const QuickPanelRows::Agents agents = QuickPanelRows::agents(*snapshot(model)->agents);
        focusId_ = agents.focusId;
        symbol_->setColor(agents.attention ? Theme::warn : Theme::soft);
        text_->setText(agents.text);
        text_->setFont(Fonts::callout(agents.idle ? Fonts::regular : Fonts::semibold));
        text_->setColor(agents.idle ? Theme::secondary : Theme::text);
        setOptionalText(*sub_, agents.sub);
        button_->setPlate(agents.attention ? Plate::warning() : Plate::card());
        button_->setToolTip(PlainText::toolTip(agents.action));
        Accessibility::setLabel(*button_, agents.sub.empty() ? agents.text : agents.text + ", " + agents.sub);
        Accessibility::setHint(*button_, agents.action);
        return true;
    }

private:
    PlainButton* button_;
    SymbolView* symbol_ = SymbolView::inColumn("terminal", Fonts::system(13, Fonts::semibold), Theme::soft);
    TextLabel* text_ = new TextLabel({}, Fonts::callout(), Theme::text, {.lines = 2});
    TextLabel* sub_ = new TextLabel({}, Fonts::caption(), Theme::secondary, {.cut = Qt::ElideMiddle});
    std::optional<std::string> focusId_;
};

} // namespace

Section* makeListenRow(const QuickPanelActions& actions) {
    return new ListenRow(actions);
}

Section* makeScreenRow(const QuickPanelActions& actions) {
    return new ScreenRow(actions);
}

Section* makeAgentsRow(const QuickPanelActions& actions) {
    return new AgentsRow(actions);
}

} // namespace tolvi
