#include "TolviMenuBar/Notices/HUDController.h"

#include "TolviBase/System/Clock.h"
#include "TolviMenuBar/Shell/Settings.h"

namespace tolvi {

HUDController::HUDController(const Settings& settings, DesktopPreferences& preferences)
    : settings_(settings), preferences_(preferences) {
    hideWork_.setSingleShot(true);
    hideWork_.setInterval(2400ms);
    hideWork_.callOnTimeout(this, [this] { panel_.fadeOut(preferences_); });
}

void HUDController::show(const HUDMessage& message) {
    if (!settings_.hudEnabled()) return;
    panel_.slideIn({.message = message, .hasMark = true, .maxWidth = 460}, {.screen = Placement::Screen::underPointer},
                   preferences_);
    hideWork_.start();
}

void HUDController::hideNow() {
    hideWork_.stop();
    panel_.dismiss();
}

} // namespace tolvi
