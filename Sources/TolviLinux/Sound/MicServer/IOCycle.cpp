#include "TolviLinux/Sound/MicServer/IOCycle.h"

#include <unistd.h>

namespace tolvi {
namespace {

/// A buffer of 10 ms is small enough for a pipe to take it whole or not at all.
constexpr int buffersPerSecond = 100;
constexpr auto bufferTicks = static_cast<std::uint64_t>(AudioServer::hostTicksPerSecond) / buffersPerSecond;
/// A short stall is made up for, so that recorders keep their clock. A longer one would only leave them lagging.
constexpr std::uint64_t maxBacklogTicks = 20 * bufferTicks;

} // namespace

IOCycle::IOCycle(PlugInDevice& device, int pipe)
    : device_(device), pipe_(pipe), buffer_(device.description().sampleRate / buffersPerSecond),
      nextBufferAt_(device.start() + bufferTicks) {
    emptyPipe();
    timer_.repeat(1.0s / buffersPerSecond, [this] { writeDueBuffers(); });
}

IOCycle::~IOCycle() {
    queue_.stop();
    emptyPipe();
    device_.stop();
}

void IOCycle::writeDueBuffers() {
    const std::uint64_t now = AudioServer::hostTime();
    if (now > nextBufferAt_ + maxBacklogTicks) nextBufferAt_ += (now - nextBufferAt_) / bufferTicks * bufferTicks;
    for (; nextBufferAt_ <= now; nextBufferAt_ += bufferTicks) {
        device_.read(buffer_);
        // A full pipe drops the buffer.
        [[maybe_unused]] const ssize_t written = write(pipe_, buffer_.data(), buffer_.size() * sizeof(float));
    }
}

void IOCycle::emptyPipe() const {
    std::array<float, 4096> discarded;
    while (read(pipe_, discarded.data(), sizeof discarded) > 0) {
    }
}

} // namespace tolvi
