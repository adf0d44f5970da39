#pragma once

#include "TolviBase/Values/Arguments.h"
#include "TolviBase/Values/Json.h"

namespace tolvi {

/// The desktop's own features, as gestures reach them. Nothing here waits for the effect.
class DesktopShell {
public:
    virtual ~DesktopShell() = default;

    /// The user's system shortcuts as they are now, in the form that `SymbolicHotKeys` reads.
    virtual Json symbolicHotKeys() = 0;
    /// Opens an app or a folder.
    virtual bool open(const std::string& path, const Words& arguments) = 0;
    /// Presses the clock in the menu bar. False where there is none.
    virtual bool pressClock() = 0;
};

} // namespace tolvi
