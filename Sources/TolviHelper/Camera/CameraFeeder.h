#pragma once

#include "TolviBase/System/Clock.h"
#include "TolviCamera/CameraCompositor.h"
#include "TolviCamera/CameraDecoder.h"
#include "TolviCamera/CameraDevice.h"
#include "TolviCamera/CameraFeed.h"
#include "TolviPlatform/VirtualCameras.h"

#include <mutex>

namespace tolvi {

/// Decodes feed records into the virtual camera, and asks for a keyframe when it cannot. Any thread may call it.
class CameraFeeder {
public:
    CameraFeeder(VideoCodecs& codecs, std::unique_ptr<CameraStream> stream, std::function<void()> onKeyframeWanted)
        : decoder_(codecs), stream_(std::move(stream)), onKeyframeWanted_(std::move(onKeyframeWanted)) {}

    /// Decodes every record, because later pictures depend on it, but shows only the last: a backlog stays short.
    void push(std::span<const CameraFeedFrame> records, Seconds now);
    bool isConnected();
    /// Later records are ignored.
    void stop();

private:
    void push(const CameraFeedFrame& record, bool show, Seconds now);
    void askKeyframe(Seconds now);

    std::mutex mutex_;
    CameraDecoder decoder_;
    CameraCompositor compositor_{TolviCameraDevice::width, TolviCameraDevice::height};
    std::unique_ptr<CameraStream> stream_; ///< Null once stopped.
    std::function<void()> onKeyframeWanted_;
    std::vector<Seconds> lastKeyAsk_;
    std::uint64_t waiting_ = 0; ///< Records that waited for a keyframe since the last picture.
};

} // namespace tolvi
