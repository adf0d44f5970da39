#pragma once

#include "TolviHelper/Screen/ScreenWindows.h"
#include "TolviHelper/Screen/Sources/CapturedPictures.h"
#include "TolviPlatform/Displays.h"
#include "TolviScreen/Stream/PrivacyGate.h"
#include "TolviScreen/Stream/ScreenStreamArgs.h"

namespace tolvi {

/// A display, or a crop of it. A picture is dropped unless the window list agrees that it lacks every private window.
class DisplayPictures final : public CapturedPictures {
public:
    using Emit = std::function<void(const Json& message)>;

    /// Throws `StreamFailure` when there is no such display.
    DisplayPictures(SerialQueue& queue, ScreenCapture& capture, Displays& displays, ScreenWindows& windows,
                    DisplayId id, const ScreenStreamArgs& args, Emit emit);

    PixelSize pixels() const override { return pixels_; }
    void track() override;

private:
    void taken(const CaptureStream::Update& update, std::uint64_t captureUs) override;
    bool mayStream(std::uint64_t captureUs) override;

    std::optional<Display> display() const;
    Rect contentOf(const Display& display) const { return crop_ ? crop_->rect(display.frame) : display.frame; }

    Displays& displays_;
    ScreenWindows& windows_;
    DisplayId id_;
    std::optional<CropRect> crop_;
    Emit emit_;
    PixelSize pixels_;
    PrivacyGate gate_;
};

} // namespace tolvi
