#pragma once

#include "TolviBase/System/FileDescriptor.h"
#include "TolviBase/System/SerialQueue.h"
#include "TolviLinux/Sound/MicServer/PlugInDevice.h"

namespace tolvi {

/// While it lives, the device runs and its frames go into a pipe at their own pace.
///
/// The sound server reads the pipe only while something records, and would give what is left in it to the next
/// recorder. So the pipe is emptied at both ends of a cycle's life.
class IOCycle {
public:
    /// `pipe` is open for reading and writing, and does not block.
    IOCycle(PlugInDevice& device, int pipe);
    ~IOCycle();

private:
    void writeDueBuffers();
    void emptyPipe() const;

    PlugInDevice& device_;
    int pipe_;
    std::vector<float> buffer_;
    std::uint64_t nextBufferAt_; ///< In host time.
    SerialQueue queue_{"io.tolvi.mic.io"};
    Timer timer_{queue_};
};

} // namespace tolvi
