#include "TolviMenuBar/Overlays/TimedNotice.h"

namespace tolvi {
namespace {

constexpr Seconds armingDelay = 600ms;

} // namespace

TimedNotice::TimedNotice(DesktopPreferences& preferences, Seconds stay) : preferences_(preferences) {
    hideWork_.setTimerType(Qt::PreciseTimer);
    hideWork_.setInterval(qRound(stay / 1ms));
    // It asks where the pointer is, since a window under an alert is not told.
    hideWork_.callOnTimeout([this] {
        if (panel_.geometry().contains(QCursor::pos())) return;
        hideWork_.stop();
        panel_.fadeOut(preferences_);
    });
    panel_.onHover = [this] {
        panel_.cancelFade();
        hideWork_.start();
    };
}

void TimedNotice::show(const std::string& subject, Pill pill) {
    if (!panel_.isVisible()) {
        armedAt_ = {};
    } else if (subject != subject_) {
        armedAt_ = Clock::uptime() + armingDelay;
    }
    subject_ = subject;
    for (Pill::Button& button : pill.buttons) {
        button.action = [this, subject, act = std::move(button.action)] {
            if (subject != subject_ || Clock::uptime() < armedAt_) return;
            hideNow();
            act();
        };
    }
    pill.hasMark = true;
    pill.close = [this] { hideNow(); };
    panel_.present(pill, {.screen = Placement::Screen::underPointer});
    hideWork_.start();
}

void TimedNotice::hideNow() {
    panel_.dismiss();
    hideWork_.stop();
}

} // namespace tolvi
