#pragma once

#include "TolviLinux/X11/XConnection.h"
#include "TolviPlatform/UserSession.h"

namespace tolvi {

/// The X server's idle counters, screen saver and display power.
class XIdle {
public:
    explicit XIdle(XConnection& x) : x_(x) {}

    IdleTimes times();
    bool isDisplayAsleep();
    [[nodiscard]] bool wake();
    /// For the life of the connection.
    void suspendScreenSaver();

private:
    bool isPoweredDown();

    XConnection& x_;
};

} // namespace tolvi
