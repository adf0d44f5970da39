#include "TolviPanel/Sections/WindowControls.h"

#include "TolviPanel/Controls/Menu.h"
#include "TolviPanel/Controls/PlainText.h"
#include "TolviPanel/Controls/Spinner.h"
#include "TolviPanel/QuickPanel/QuickPanel.h"

namespace tolvi {
namespace {

using QuickPanelAPI::Mosaic;

FlatButton* rowButton(std::string_view symbol, std::string title, PlainButton::Action action,
                      FlatStyle style = FlatStyle::secondary()) {
    auto* button = new FlatButton({.symbol = symbol, .title = std::move(title)}, style, std::move(action));
    button->setTitleFont(Fonts::callout(Fonts::medium));
    return button;
}

PlainButton* linkButton(L10n::Named title, PlainButton::Action action) {
    return PlainButton::link(new TextLabel(title(), Fonts::caption(Fonts::semibold), Theme::soft), std::move(action));
}

QWidget* layoutButtons(const QuickPanelActions& actions) {
    constexpr int contentHeight = 28;
    QBoxLayout* row = Stacks::row(6, {});
    for (const std::string_view layout : Mosaic::layouts) {
        auto* button =
            new FlatButton({.symbol = QuickPanel::mosaicSymbol(layout), .leading = false}, FlatStyle::secondary(),
                           [&actions, layout] { actions.mosaicLayout(std::string(layout)); });
        button->setFixedHeight(contentHeight + 2 * button->layout()->contentsMargins().top());
        Accessibility::setHelp(*button, L10n::mosaicLayout(layout));
        row->addWidget(button, 1);
    }
    return Stacks::group(row);
}

class ArrangeControls final : public Section {
public:
    explicit ArrangeControls(const QuickPanelActions& actions)
        : Section("arrange"), button_(rowButton("rectangle.3.group", L10n::arrange(), actions.arrange)),
          undo_(linkButton(L10n::arrangeUndo, actions.undoArrange)),
          steps_(linkButton(L10n::arrangeSteps, actions.arrangeSteps)),
          line_(Stacks::group(Stacks::row(6, {Stacks::textBlock(0, {text_}), undo_, steps_}, Stacks::padding(4, 0)))) {
        button_->addAccessory(spinner_);
        setLayout(Stacks::column(4, {button_, line_}));
    }

    bool apply(const QuickPanelModel& model) override {
        if (!snapshot(model) || !snapshot(model)->arrange) return false;
        const bool busy = snapshot(model)->arrange->running || model.arranging;
        button_->setEnabled(!busy);
        spinner_->setHidden(!busy);
        if (const auto& line = model.arrangeLine) {
            text_->setText(line->text);
            text_->setColor(line->warn ? Theme::bad : Theme::secondary);
            undo_->setHidden(!line->undo);
            steps_->setHidden(!line->steps);
        }
        line_->setHidden(!model.arrangeLine);
        return true;
    }

private:
    Spinner* spinner_ = new Spinner(Spinner::mini);
    TextLabel* text_ = new TextLabel({}, Fonts::caption(), Theme::secondary, {TextFlow::unlimited});
    FlatButton* button_;
    PlainButton* undo_;
    PlainButton* steps_;
    QWidget* line_;
};

class MosaicControls final : public Section {
public:
    explicit MosaicControls(const QuickPanelActions& actions)
        : Section("mosaic"), actions_(actions),
          pause_(rowButton("pause.fill", {}, [this] { actions_.mosaicPause(!mosaic_.paused); })),
          layouts_(layoutButtons(actions)),
          order_(rowButton("square.grid.3x3", L10n::mosaicOrder(), [this] { openOrderMenu(); },
                           {Theme::clear, Theme::text})) {
        auto* arrow = SymbolView::chevron(Theme::secondary);
        arrow->setRotation(90);
        order_->addAccessory(arrow);
        Accessibility::setRole(*order_, QAccessible::ButtonMenu);
        setLayout(Stacks::column(8, {pause_, layouts_, order_}));
    }

    bool apply(const QuickPanelModel& model) override {
        if (!snapshot(model) || !snapshot(model)->mosaic) return false;
        mosaic_ = *snapshot(model)->mosaic;
        pause_->setSymbol(mosaic_.paused ? "play.fill" : "pause.fill");
        pause_->setTitle(mosaic_.paused ? L10n::mosaicResume() : L10n::mosaicPause());
        pause_->setHidden(!mosaic_.enabled);
        layouts_->setHidden(!mosaic_.enabled);
        return true;
    }

private:
    /// The menu keeps the entries that it opened with, whatever model comes meanwhile.
    void openOrderMenu() {
        auto* menu = new Menu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const auto add = [&](const std::string& title, std::string_view scope) {
            menu->addAction(PlainText::title(title), this,
                            [this, id = std::string(scope)] { actions_.mosaicScope(id); });
        };
        for (const std::string_view group : Mosaic::groups) add(L10n::mosaicGroup(group), group);
        if (!mosaic_.presets.empty()) menu->addSeparator();
        for (const Mosaic::Preset& preset : mosaic_.presets) add(L10n::mosaicPreset(preset), preset.id);
        menu->popup(order_->mapToGlobal(QPoint(0, order_->height())));
    }

    const QuickPanelActions& actions_;
    Mosaic mosaic_;
    FlatButton* pause_;
    QWidget* layouts_;
    FlatButton* order_;
};

} // namespace

std::string_view QuickPanel::mosaicSymbol(std::string_view layout) {
    if (layout == "grid") return "square.grid.2x2";
    if (layout == "columns") return "rectangle.split.3x1";
    return layout == "rows" ? "rectangle.split.1x2" : "sidebar.left";
}

Section* makeArrangeControls(const QuickPanelActions& actions) {
    return new ArrangeControls(actions);
}

Section* makeMosaicControls(const QuickPanelActions& actions) {
    return new MosaicControls(actions);
}

} // namespace tolvi
