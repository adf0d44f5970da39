#pragma once

#include "TolviBase/Values/YuvImage.h"

#include <functional>
#include <memory>
#include <string_view>

namespace tolvi {

/// The way into a virtual camera, started for as long as it lives. For one thread at a time.
class CameraStream {
public:
    struct Format {
        int width = 0;
        int height = 0;
        int fps = 0;
    };

    virtual ~CameraStream() = default;

    /// Queues a picture that `render` paints in full, in video range. Never waits: while the camera has not taken the
    /// earlier ones, `render` is not called.
    virtual void enqueue(const std::function<void(YuvImage&)>& render) = 0;
    /// False once the camera has gone.
    virtual bool isConnected() = 0;
};

/// Cameras that another program offers to apps, and that show what they are fed. A UID matches in either letter case.
class VirtualCameras {
public:
    virtual ~VirtualCameras() = default;

    /// Leaves the camera undisturbed.
    virtual bool has(std::string_view uid) = 0;
    /// Null when the camera is missing or does not start.
    virtual std::unique_ptr<CameraStream> start(std::string_view uid, const CameraStream::Format& format) = 0;
};

} // namespace tolvi
