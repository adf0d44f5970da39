#pragma once

#include "TolviMenuBar/Popover/PanelMenus.h"
#include "TolviMenuBar/Popover/PanelWindow.h"
#include "TolviMenuBar/Popover/QuickPanelPoller.h"
#include "TolviPanel/QuickPanel/QuickPanel.h"

namespace tolvi {

class ListenSharing;
class ScreenSharing;
struct SystemSetup;

/// Drives the quick panel: gives it its model, carries out its actions, and keeps its sources fresh while it is on the
/// screen. Hidden, it does nothing.
class PopoverView : public QObject {
public:
    PopoverView(AppContext& context, SystemSetup& setup, ListenSharing& listen, ScreenSharing& screen,
                SettingsMenu settingsMenu);

    void toggle(const Rect& itemFrame) { window_.toggle(itemFrame); }
    /// To be called when a source of the model has changed. Changes that come together are shown together.
    void invalidate() { render_.start(); }

private:
    QuickPanelActions actions();
    void addPairingActions(QuickPanelActions& actions);
    void addWindowActions(QuickPanelActions& actions);
    void showSettings(const Rect& anchor);
    void chooseKeepAwakeMode(const Rect& anchor);
    void arrange(const std::optional<HostRequest>& request, bool undone);

    void setVisible(bool visible);
    void tick();
    void refreshPairCode();
    void render();

    AppContext& context_;
    SystemSetup& setup_;
    ListenSharing& listen_;
    ScreenSharing& screen_;
    SettingsMenu settingsMenu_;
    QuickPanelPoller poller_;

    bool isVisible_ = false;
    bool pairingShown_ = false;
    bool wasRunning_ = false;
    std::optional<QuickPanelRows::ArrangeLine> arrangeLine_;
    bool arranging_ = false;
    QTimer arrangeLineEnd_;
    QTimer loop_;
    unsigned ticks_ = 0;
    QTimer render_;

    QuickPanel* panel_;
    PanelWindow window_;
};

} // namespace tolvi
