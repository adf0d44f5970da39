#pragma once

#include "Support/Sandbox.h"
#include "TolviBase/Values/Json.h"

namespace tolvi::test {

/// A sandbox with a desktop of its own: an X server, a window manager, a message bus and an accessibility bus. Any
/// number of them can run side by side.
class Desktop : public Sandbox {
public:
    explicit Desktop(int width = 1280, int height = 800);

    /// The X key codes that injected input holds down, by the server's account.
    std::vector<int> keysDown() const;
    std::vector<int> buttonsDown() const;
    /// The buttons down on the pointer that windows see: one that a window manager's grab holds back has not taken in
    /// what the devices posted after the press.
    std::vector<int> pointerButtonsDown() const;

    Program& windowManager() { return *windowManager_; }

    /// A window's frame with the window manager's decoration, as "windows" gives its bounds: by xwininfo and the
    /// frame extents.
    Json outerFrame(const std::string& window) const;

    /// Saves the whole screen as a picture, in the format that the name says.
    void screenshot(const Path& file) const;

private:
    std::vector<int> pressedOn(const std::string& device) const;

    Program* windowManager_ = nullptr;
};

} // namespace tolvi::test
