#pragma once

#include "TolviMenuBar/Overlays/NoticePanel.h"

#include <QTimer>

namespace tolvi {

class Settings;

/// The brief notice that clicks pass through. A new one replaces the last; none shows while notices are off.
class HUDController : public QObject {
public:
    HUDController(const Settings& settings, DesktopPreferences& preferences);

    void show(const HUDMessage& message);
    void warn(const std::string& text) { show({"exclamationmark.triangle", text}); }
    void hideNow();

private:
    const Settings& settings_;
    DesktopPreferences& preferences_;
    NoticePanel panel_{NoticePanel::Clicks::passedThrough};
    QTimer hideWork_;
};

} // namespace tolvi
