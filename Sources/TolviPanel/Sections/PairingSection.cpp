#include "TolviPanel/Sections/PairingSection.h"

#include "TolviPanel/Controls/Disclosure.h"
#include "TolviPanel/Sections/ConnectCard.h"

namespace tolvi {

PairingSection::PairingSection(const QuickPanelActions& actions, DesktopPreferences& preferences,
                               PlainButton::Action toggle)
    : Section("pairing"), button_(new FlatButton({.symbol = "qrcode"}, FlatStyle::prominent(), std::move(toggle))),
      chevron_(SymbolView::chevron(Theme::white)), card_(makeConnectCard(actions)),
      disclosure_(new Disclosure(card_, 8, *chevron_, preferences)) {
    button_->addAccessory(chevron_);
    setLayout(Stacks::column(0, {button_, disclosure_}));
}

bool PairingSection::apply(const QuickPanelModel& model) {
    hasPhone_ = !model.phones().empty();
    updateButton();
    return card_->apply(model);
}

bool PairingSection::isOpen() const {
    return disclosure_->isOpen();
}

void PairingSection::setOpen(bool open) {
    disclosure_->setOpen(open);
    updateButton();
}

void PairingSection::updateButton() {
    const bool prominent = !hasPhone_ && !isOpen();
    const FlatStyle style = prominent ? FlatStyle::prominent() : FlatStyle::secondary();
    const L10n::Named whileClosed = hasPhone_ ? L10n::pairAnother : L10n::showCode;
    button_->setTitle(isOpen() ? L10n::hideCode() : whileClosed());
    button_->setTitleFont(prominent ? Fonts::body(Fonts::semibold) : Fonts::callout(Fonts::medium));
    button_->setFlatStyle(style);
    chevron_->setColor(style.foreground);
    Accessibility::setValue(*button_, isOpen() ? L10n::expanded() : L10n::collapsed());
}

} // namespace tolvi
