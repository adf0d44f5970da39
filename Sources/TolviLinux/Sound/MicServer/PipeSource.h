#pragma once

#include "TolviBase/System/FileDescriptor.h"
#include "TolviLinux/Sound/MicServer/PlugInDevice.h"

#include <memory>

namespace tolvi {

class PulseConnection;

/// While it lives, the sound server lists an input whose frames come from a pipe.
class PipeSource {
public:
    /// Throws `std::runtime_error`.
    PipeSource(const PlugInDevice::Description& device, Path pipePath);
    ~PipeSource();

    /// Open for reading and writing; does not block.
    int pipe() const { return pipe_.get(); }

    /// Follows the server for at most `time`. False once the server, or the input, is gone.
    [[nodiscard]] bool follow(Seconds time);
    bool isRecorded() const { return isRecorded_; }

private:
    struct State {
        std::uint32_t module = 0;
        bool isRecorded = false;
    };

    std::optional<State> state();
    void unload(std::uint32_t module);

    std::string name_;
    Path pipePath_;
    FileDescriptor pipe_;
    std::uint32_t module_ = 0;
    bool hasNews_ = true;
    bool isRecorded_ = false;
    std::unique_ptr<PulseConnection> pulse_;
};

} // namespace tolvi
