#pragma once

#include "TolviPanel/QuickPanel/QuickPanelActions.h"
#include "TolviPanel/QuickPanel/QuickPanelLayout.h"
#include "TolviPanel/QuickPanel/QuickPanelModel.h"
#include "TolviPlatform/DesktopPreferences.h"

#include <QTimer>
#include <QWidget>

namespace tolvi {

class PairingSection;
class Section;

struct QuickPanelOptions {
    bool permissionsExpanded = false;
    bool pairingRevealed = false;
    /// False gives the plain form: as tall as its content, and the pairing card closes only by hand.
    bool scrolling = true;
    /// Makes the content of the popover under the face, each time it opens.
    std::function<QWidget*()> lookPicker;
    Seconds pairReveal = QuickPanelLayout::pairRevealSeconds;
};

/// The panel of the menu bar. Its widgets are made once and each model changes them in place, so that an open menu,
/// the keyboard's focus and a pressed button outlive a poll. It sets its own size.
class QuickPanel : public QWidget {
public:
    QuickPanel(QuickPanelActions actions, DesktopPreferences& preferences, QuickPanelOptions options = {});

    /// An action may call this.
    void apply(const QuickPanelModel& model);
    void setHeightLimit(double limit);
    /// Leaving the screen hides the pairing code again.
    void setOnScreen(bool visible);

    /// The symbol of a mosaic layout; "sidebar.left" for one that is not known.
    static std::string_view mosaicSymbol(std::string_view layout);

private:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void fitToContent();
    void openPairing();
    void closePairing();
    void closeUnattendedPairing();

    QuickPanelActions actions_;
    DesktopPreferences& preferences_;
    bool scrolling_;
    double heightLimit_ = QuickPanelLayout::maxHeight;
    bool onScreen_ = true;
    std::optional<std::size_t> phoneCount_;
    QTimer autoClose_;

    QWidget* content_ = nullptr;
    PairingSection* pairing_ = nullptr;
    std::vector<Section*> sections_;
};

} // namespace tolvi
