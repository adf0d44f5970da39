#pragma once

#include "TolviBase/System/SerialQueue.h"
#include "TolviHelper/Screen/Sources/PictureSource.h"
#include "TolviPlatform/ScreenCapture.h"

namespace tolvi {

/// What a display and a window have in common as sources: a capture without the private windows, asked for a picture on
/// every beat, and a second opinion on each picture from the window list.
class CapturedPictures : public PictureSource {
public:
    void open(PixelSize size) final;
    void start(std::int64_t fps, Sink sink) final;
    void setSize(PixelSize size) final;
    void setRate(std::int64_t fps) final;
    void refresh() final { stream_->refresh(); }
    bool mayRepeat(std::uint64_t nowUs) final;
    YuvView yuv() final { return stream_->yuv(); }
    Image image() final { return stream_->image(); }

protected:
    CapturedPictures(SerialQueue& queue, ScreenCapture& capture, bool showsCursor, Seconds trackingInterval);

    void setTarget(const CaptureTarget& target);
    /// Comes before `mayStream` for each new picture.
    virtual void taken(const CaptureStream::Update&, std::uint64_t) {}
    virtual bool mayStream(std::uint64_t captureUs) = 0;

private:
    void beat();
    void reconfigure();

    ScreenCapture& capture_;
    CaptureStream::Settings settings_;
    Seconds trackingInterval_;
    std::unique_ptr<CaptureStream> stream_;
    Sink sink_;
    bool isPictureAllowed_ = false;
    Timer beat_;
    Timer tracking_;
};

} // namespace tolvi
