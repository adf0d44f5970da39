#pragma once

#include "TolviLinux/X11/XConnection.h"
#include "TolviPlatform/VirtualDisplays.h"

namespace tolvi {

/// A virtual display is a RandR monitor to the right of all others, with the root window grown to hold it.
class XVirtualDisplays final : public VirtualDisplays {
public:
    explicit XVirtualDisplays(XConnection& x) : x_(x) {}

    bool isAvailable() override;
    std::unique_ptr<VirtualDisplay> create(const std::string& name, std::uint32_t serial,
                                           const VirtualDisplay::Mode& mode) override;
    void reclaim() override;

private:
    XConnection& x_;
};

} // namespace tolvi
