#pragma once

#include "TolviPlatform/DesktopPreferences.h"

#include <QObject>

namespace tolvi {

/// Dresses the whole application in the theme, and for as long as it lives follows the desktop between light and dark.
class ApplicationTheme {
public:
    explicit ApplicationTheme(DesktopPreferences& preferences);

private:
    void follow();

    DesktopPreferences& preferences_;
    QObject mainThread_;
    Subscription changes_;
};

} // namespace tolvi
