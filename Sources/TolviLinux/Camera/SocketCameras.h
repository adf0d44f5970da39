#pragma once

#include "TolviPlatform/VirtualCameras.h"

namespace tolvi {

/// A camera is a program that listens on a socket in the private folder, named after its UID, and is sent Y4M.
class SocketCameras final : public VirtualCameras {
public:
    bool has(std::string_view uid) override;
    std::unique_ptr<CameraStream> start(std::string_view uid, const CameraStream::Format& format) override;
};

} // namespace tolvi
