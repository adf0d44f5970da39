#pragma once

#include "TolviPanel/Sections/Section.h"

namespace tolvi {

class Disclosure;

/// The connect card and the button that unfolds it. The panel decides when it is open.
class PairingSection final : public Section {
public:
    PairingSection(const QuickPanelActions& actions, DesktopPreferences& preferences, PlainButton::Action toggle);

    bool apply(const QuickPanelModel& model) override;
    bool isOpen() const;
    void setOpen(bool open);

private:
    void updateButton();

    FlatButton* button_;
    SymbolView* chevron_;
    Section* card_;
    Disclosure* disclosure_;
    bool hasPhone_ = false;
};

} // namespace tolvi
