#pragma once

#include "TolviLinux/Services/Bus.h"

/// Where the desktop's services are on the buses.
namespace tolvi::DesktopServices {

/// On every bus.
inline BusObject busDaemon() {
    return {"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus"};
}

/// On the system bus.
inline BusObject loginManager() {
    return {"org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager"};
}

/// On the system bus: the caller's session, or else its user's graphical one. Its signals come from another path.
inline BusObject loginSession() {
    return {"org.freedesktop.login1", "/org/freedesktop/login1/session/auto", "org.freedesktop.login1.Session"};
}

/// On the session bus. Each desktop has one of them, with the same methods.
inline std::vector<BusObject> screenSavers() {
    std::vector<BusObject> objects;
    for (const std::string vendor : {"freedesktop", "gnome", "xfce", "mate", "cinnamon"}) {
        const std::string name = "org." + vendor + ".ScreenSaver";
        objects.push_back({name, "/org/" + vendor + "/ScreenSaver", name});
    }
    return objects;
}

} // namespace tolvi::DesktopServices
