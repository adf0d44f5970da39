#pragma once

#include "TolviBase/Values/Arguments.h"
#include "TolviCamera/CameraDevice.h"

namespace tolvi {

class UserSession;
class VideoCodecs;
class VirtualCameras;

/// The verb that makes the phone's camera this machine's: feed records in, event lines out.
namespace CameraSink {

/// The size and rate are checked but change nothing: the virtual camera has one format.
struct Options {
    bool probe = false;
    int width = TolviCameraDevice::width;
    int height = TolviCameraDevice::height;
    int fps = TolviCameraDevice::fps;
};

std::optional<Options> parse(Arguments words);
[[noreturn]] void run(const Options& options, VirtualCameras& cameras, VideoCodecs& codecs, UserSession& session);

} // namespace CameraSink
} // namespace tolvi
