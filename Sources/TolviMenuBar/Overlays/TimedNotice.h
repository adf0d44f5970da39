#pragma once

#include "TolviBase/System/Clock.h"
#include "TolviMenuBar/Overlays/NoticePanel.h"

#include <QTimer>

namespace tolvi {

/// A notice with the mark, buttons and a close button, at the top of the screen under the pointer. It hides when a
/// button is pressed, or when the pointer has been away from it for the time of `stay`.
class TimedNotice {
public:
    TimedNotice(DesktopPreferences& preferences, Seconds stay);

    /// When it replaces a notice of another `subject`, its buttons ignore the click that was aimed at that one.
    void show(const std::string& subject, Pill pill);
    void hideNow();

private:
    DesktopPreferences& preferences_;
    QTimer hideWork_;
    NoticePanel panel_;
    std::string subject_;
    Seconds armedAt_{};
};

} // namespace tolvi
