#pragma once

#include "Support/Sandbox.h"

namespace tolvi::test {

/// H.264 made by ffmpeg, for the camera sink. Only its first frame is a keyframe.
class CameraClip {
public:
    /// `source` is an ffmpeg filter graph; `options` go to the encoder.
    CameraClip(const Sandbox& sandbox, const std::string& source, int frames, const Words& options = {});

    const Path& file() const { return file_; }
    /// The feed record of a frame, made with none of the sink's code.
    Bytes record(std::size_t frame, int rotation = 0, bool mirror = false) const;

private:
    Path file_;
    std::vector<std::string> accessUnits_;
};

/// Where the camera sink looks for the virtual camera. Makes its folder.
Path cameraSocket(const Sandbox& sandbox);

} // namespace tolvi::test
