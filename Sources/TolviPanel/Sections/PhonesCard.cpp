#include "TolviPanel/Sections/PhonesCard.h"

namespace tolvi {
namespace {

using QuickPanelRows::maxPhones;

class InviteCard final : public Section {
public:
    InviteCard() : Section("invite", Plate::card()) {
        auto* title = new TextLabel(L10n::pairInviteTitle(), Fonts::system(14, Fonts::semibold), Theme::text);
        auto* hint = new TextLabel(L10n::pairInviteHint(), Fonts::caption(), Theme::secondary, {TextFlow::unlimited});
        setLayout(Stacks::column(3, {title, hint}, insets));
    }

    bool apply(const QuickPanelModel& model) override { return isRunning(model) && model.phones().empty(); }
};

class PhoneRow final : public QWidget {
public:
    PhoneRow() {
        Accessibility::setRole(*this, QAccessible::StaticText);
        setLayout(Stacks::row(10, {link_, Stacks::textBlock(1, {name_, detail_})}));
    }

    void apply(const QuickPanelRows::Phone& phone) {
        link_->setName(phone.symbol);
        name_->setText(phone.name);
        detail_->setText(phone.detail);
        detail_->setColor(phone.slow ? Theme::warn : Theme::secondary);
        Accessibility::setLabel(*this, phone.label);
    }

private:
    SymbolView* link_ = SymbolView::inColumn({}, Fonts::system(13, Fonts::semibold), Theme::soft);
    TextLabel* name_ = new TextLabel({}, Fonts::callout(Fonts::semibold), Theme::text, {.cut = Qt::ElideMiddle});
    TextLabel* detail_ = new TextLabel({}, Fonts::caption(), Theme::secondary, {.monospacedDigits = true});
};

class PhonesCard final : public Section {
public:
    explicit PhonesCard(const QuickPanelActions& actions)
        : Section("phones", Plate::card()), more_(PlainButton::link(moreTitle_, actions.openStudio)) {
        auto* heading = new TextLabel(L10n::panelPhones(), Fonts::caption(Fonts::semibold), Theme::secondary);
        Accessibility::setRole(*heading, QAccessible::Heading);
        setLayout(Stacks::column(6, {heading}, insets));
        for (PhoneRow*& row : rows_) layout()->addWidget(row = new PhoneRow);
        layout()->addWidget(more_);
    }

    bool apply(const QuickPanelModel& model) override {
        const auto phones = model.phones();
        for (std::size_t index = 0; index < maxPhones; ++index) {
            if (index < phones.size()) rows_[index]->apply(QuickPanelRows::phone(phones[index]));
            rows_[index]->setHidden(index >= phones.size());
        }
        if (phones.size() > maxPhones) {
            const std::string title = L10n::morePhones(static_cast<std::int64_t>(phones.size() - maxPhones));
            moreTitle_->setText(title);
            Accessibility::setLabel(*more_, title);
        }
        more_->setHidden(phones.size() <= maxPhones);
        return isRunning(model) && !phones.empty();
    }

private:
    std::array<PhoneRow*, maxPhones> rows_{};
    TextLabel* moreTitle_ = new TextLabel({}, Fonts::caption(Fonts::semibold), Theme::soft);
    PlainButton* more_;
};

} // namespace

Section* makeInviteCard() {
    return new InviteCard;
}

Section* makePhonesCard(const QuickPanelActions& actions) {
    return new PhonesCard(actions);
}

} // namespace tolvi
