#pragma once

#include "TolviBase/System/SerialQueue.h"
#include "TolviHelper/Screen/Sources/PictureSource.h"
#include "TolviScreen/Protocol/HostClock.h"
#include "TolviScreen/Stream/ScreenStreamArgs.h"
#include "TolviScreen/Video/SyntheticSource.h"

namespace tolvi {

/// The test pattern. It keeps the beat that it started with, and leaves a lower rate to the pacer.
class SyntheticPictures final : public PictureSource {
public:
    SyntheticPictures(SerialQueue& queue, const Rect& mainDisplay, const CropRect& crop)
        : pixels_(crop.pixels({1920, 1080})), timer_(queue) {
        setContent(crop.rect(mainDisplay));
    }

    PixelSize pixels() const override { return pixels_; }

    void open(PixelSize size) override { setSize(size); }

    void start(std::int64_t fps, Sink sink) override {
        timer_.repeat(0s, 1.0s / fps, [this, sink = std::move(sink)] {
            pattern_.next();
            sink({.captureUs = HostClock::nowUs()});
        });
    }

    void setSize(PixelSize size) override { pattern_ = SyntheticSource(size); }
    void setRate(std::int64_t) override {}
    void refresh() override {}
    void track() override {}
    bool mayRepeat(std::uint64_t) override { return pattern_.frameNumber() > 0; }
    YuvView yuv() override { return pattern_.picture(); }
    Image image() override;

private:
    PixelSize pixels_;
    SyntheticSource pattern_{{}};
    Timer timer_;
};

} // namespace tolvi
