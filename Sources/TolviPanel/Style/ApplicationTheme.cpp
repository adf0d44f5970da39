#include "TolviPanel/Style/ApplicationTheme.h"

#include "TolviPanel/Style/Fonts.h"
#include "TolviPanel/Style/Theme.h"

#include <QApplication>
#include <QToolTip>

namespace tolvi {

ApplicationTheme::ApplicationTheme(DesktopPreferences& preferences) : preferences_(preferences) {
    // The one style of Qt that takes all its colours from the palette.
    QApplication::setStyle("Fusion");
    QApplication::setFont(Fonts::body());
    QToolTip::setFont(Fonts::caption());
    changes_ = preferences.watch([this] {
        QMetaObject::invokeMethod(
            &mainThread_, [this] { follow(); }, Qt::QueuedConnection);
    });
    follow();
}

void ApplicationTheme::follow() {
    const QPalette palette = Theme::palette(preferences_.prefersDark() ? Appearance::dark : Appearance::light);
    QApplication::setPalette(palette);
    QToolTip::setPalette(palette);
}

} // namespace tolvi
