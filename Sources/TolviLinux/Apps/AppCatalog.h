#pragma once

#include "TolviBase/Values/Json.h"
#include "TolviLinux/Apps/DesktopEntry.h"

namespace tolvi {

/// The installed desktop entries, as they were on construction. Above the ports an app is a bundle, so each entry
/// has a mirror: a bundle in the user's cache whose Info.plist points back to it.
class AppCatalog {
public:
    struct App {
        DesktopEntry entry;
        Path bundle;

        /// Writes the mirror, unless it is up to date.
        bool mirror() const;
    };

    AppCatalog();

    const std::vector<App>& apps() const { return apps_; }
    /// Mirrors the visible entries, removes the mirrors of those that have gone, and gives their folder.
    Path mirrorAll() const;

    /// Of any bundle; null when it cannot be read.
    static Json info(const Path& bundle);
    /// Nothing for a bundle that is no mirror.
    static std::optional<DesktopEntry> entryBehind(const Path& bundle);

private:
    std::vector<App> apps_;
};

} // namespace tolvi
