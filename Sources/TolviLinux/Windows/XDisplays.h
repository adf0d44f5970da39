#pragma once

#include "TolviLinux/X11/XConnection.h"
#include "TolviPlatform/Displays.h"

namespace tolvi {

/// A display is a RandR monitor, and a point is a pixel.
class XDisplays final : public Displays {
public:
    explicit XDisplays(XConnection& x) : x_(x) {}

    std::vector<Display> list() override;

private:
    XConnection& x_;
};

} // namespace tolvi
