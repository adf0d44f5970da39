#pragma once

#include "TolviLinux/Apps/AppIdentities.h"
#include "TolviPlatform/ScreenCapture.h"

namespace tolvi {

/// Each stream has a connection of its own, whose end undoes all that the capture did to the server.
class XScreenCapture final : public ScreenCapture {
public:
    XScreenCapture(XConnection& x, AppIdentities& identities) : x_(x), identities_(identities) {}

    bool isPermitted() override { return x_.isOpen(); }
    std::unique_ptr<CaptureStream> open(const CaptureStream::Settings& settings, WindowFilter filter) override;
    std::optional<Image> still(const Rect& area, WindowFilter filter) override;

private:
    XConnection& x_;
    AppIdentities& identities_;
};

} // namespace tolvi
