#pragma once

#include "TolviHelper/Screen/ScreenWindows.h"
#include "TolviHelper/Screen/Sources/CapturedPictures.h"
#include "TolviPlatform/Displays.h"

namespace tolvi {

/// One window. The stream fails as soon as it is gone or turns private.
class WindowPictures final : public CapturedPictures {
public:
    /// Throws `StreamFailure` for a window that is not on screen, or is private.
    WindowPictures(SerialQueue& queue, ScreenCapture& capture, Displays& displays, ScreenWindows& windows, WindowId id,
                   bool showsCursor);

    PixelSize pixels() const override { return pixels_; }
    void track() override { setContent(checkedWindow().bounds); }

private:
    bool mayStream(std::uint64_t captureUs) override;
    WindowRow checkedWindow();

    ScreenWindows& windows_;
    WindowId id_;
    PixelSize pixels_;
};

} // namespace tolvi
