#pragma once

#include "TolviPanel/Controls/Transition.h"

#include <QWidget>

namespace tolvi {

class SymbolView;

/// Content that unfolds below the control that opens it, while that control's chevron turns to point down. It is
/// hidden while closed, and brings the gap above it along.
class Disclosure : public QWidget {
public:
    Disclosure(QWidget* content, int gap, SymbolView& chevron, DesktopPreferences& preferences);

    bool isOpen() const { return open_; }
    void setOpen(bool open);

private:
    bool open_ = false;
    Transition unfolding_;
};

} // namespace tolvi
