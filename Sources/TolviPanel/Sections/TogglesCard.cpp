#include "TolviPanel/Sections/TogglesCard.h"

#include "TolviPanel/Controls/TolviSwitch.h"
#include "TolviPanel/QuickPanel/QuickPanelLayout.h"

namespace tolvi {
namespace {

using QuickPanelRows::SwitchID;
using QuickPanelRows::Toggle;

class ModeChip final : public PlainButton {
public:
    explicit ModeChip(const QuickPanelActions& actions)
        : PlainButton([this, &actions] { actions.chooseKeepAwakeMode(QuickPanelLayout::frameInWindow(*this)); },
                      {.outline = Theme::border, .radius = 5}) {
        auto* arrows = new SymbolView("chevron.up.chevron.down", Fonts::system(8, Fonts::bold), Theme::soft);
        setLayout(Stacks::row(1, {title_, arrows}, {6, 2, 3, 2}));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        Accessibility::setLabel(*this, L10n::keepAwakeModeLabel());
    }

    void setMode(std::string_view mode) {
        title_->setText(L10n::keepAwakeMode(mode));
        Accessibility::setValue(*this, L10n::keepAwakeMode(mode));
    }

private:
    TextLabel* title_ = new TextLabel({}, Fonts::caption(Fonts::medium), Theme::soft);
};

class ToggleRow final : public Card {
public:
    ToggleRow(const QuickPanelActions& actions, DesktopPreferences& preferences)
        : Card(Plate{}), chip_(new ModeChip(actions)),
          switch_(new TolviSwitch(preferences, [this, &actions] { actions.setSwitch(toggle_.flipped()); })) {
        constexpr int minimumHeight = 36;
        constexpr int textInset = 28;
        // The switch speaks for both texts.
        Accessibility::hide(*label_);
        Accessibility::hide(*hint_);
        Accessibility::hide(*separator_);
        separator_->setFixedHeight(1);
        QBoxLayout* texts = Stacks::textBlock(2, {label_, Stacks::row(6, {chip_, hint_, Stacks::Spacer{}})});
        texts->setContentsMargins(Stacks::padding(0, 4));
        QBoxLayout* row = Stacks::row(10, {symbol_, texts, switch_}, Stacks::padding(0, 1));
        row->addStrut(minimumHeight);
        setLayout(Stacks::column(0, {Stacks::row(0, {separator_}, {textInset, 0, 0, 0}), row}));
    }

    void apply(const Toggle& toggle, bool isFirst) {
        toggle_ = toggle;
        separator_->setHidden(isFirst);
        symbol_->setName(toggle.symbol);
        label_->setText(toggle.label);
        hint_->setText(toggle.hint);
        hint_->setColor(toggle.warn ? Theme::bad : Theme::secondary);
        hint_->setHidden(toggle.hint.empty());
        const bool hasChip = toggle.id == SwitchID::keepAwake && toggle.on && toggle.mode;
        if (hasChip) chip_->setMode(*toggle.mode);
        chip_->setHidden(!hasChip);
        switch_->setOn(toggle.on);
        switch_->setEnabled(toggle.enabled);
        Accessibility::setLabel(*switch_, toggle.label);
        Accessibility::setHint(*switch_, toggle.hint);
    }

private:
    Toggle toggle_;
    ModeChip* chip_;
    TolviSwitch* switch_;
    Card* separator_ = new Card({.fill = Theme::border});
    SymbolView* symbol_ = SymbolView::inColumn({}, Fonts::system(13, Fonts::semibold), Theme::soft);
    TextLabel* label_ = new TextLabel({}, Fonts::callout(Fonts::medium), Theme::text);
    TextLabel* hint_ = new TextLabel({}, Fonts::caption(), Theme::secondary);
};

class TogglesCard final : public Section {
public:
    TogglesCard(const QuickPanelActions& actions, DesktopPreferences& preferences) : Section("toggles", Plate::card()) {
        setLayout(Stacks::column(0, {}, Stacks::padding(10, 2)));
        for (ToggleRow*& row : rows_) layout()->addWidget(row = new ToggleRow(actions, preferences));
    }

    bool apply(const QuickPanelModel& model) override {
        if (!snapshot(model)) return false;
        const std::vector<Toggle> toggles = QuickPanelRows::toggles(*snapshot(model));
        for (std::size_t index = 0; index < rows_.size(); ++index) {
            const auto toggle = std::ranges::find(toggles, static_cast<SwitchID>(index), &Toggle::id);
            if (toggle != toggles.end()) rows_[index]->apply(*toggle, toggle == toggles.begin());
            rows_[index]->setHidden(toggle == toggles.end());
        }
        return !toggles.empty();
    }

private:
    std::array<ToggleRow*, QuickPanelRows::switchCount> rows_{}; ///< By `SwitchID`.
};

} // namespace

Section* makeTogglesCard(const QuickPanelActions& actions, DesktopPreferences& preferences) {
    return new TogglesCard(actions, preferences);
}

} // namespace tolvi
