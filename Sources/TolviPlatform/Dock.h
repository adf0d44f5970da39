#pragma once

#include "TolviPlatform/Apps.h"

namespace tolvi {

struct DockItem {
    bool isApp = false;
    std::optional<std::string> path;
    std::string statusLabel;
};

/// The running Dock, on a desktop that has one to ask.
class Dock {
public:
    virtual ~Dock() = default;

    /// The Dock's own switch; nothing when it offers none.
    virtual std::optional<bool> autohide() = 0;
    /// Only `autohide()` tells whether it took the change.
    virtual void setAutohide(bool hides) = 0;
    /// Ends the Dock's process, for the desktop to start again with the stored preferences.
    virtual void restart(Pid dock) = 0;

    /// Nothing when the list cannot be read.
    virtual std::optional<std::vector<DockItem>> items(Pid dock) = 0;
};

} // namespace tolvi
