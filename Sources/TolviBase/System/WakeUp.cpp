#include "TolviBase/System/WakeUp.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace tolvi {

WakeUp::WakeUp() {
    // Neither end blocks: a full pipe has woken its reader already, and the reader takes what is there.
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe");
    readEnd_ = FileDescriptor(ends[0]);
    writeEnd_ = FileDescriptor(ends[1]);
}

void WakeUp::ring() {
    const std::uint8_t one = 1;
    static_cast<void>(write(writeEnd_.get(), &one, sizeof one));
}

bool WakeUp::wait(int watched) {
    while (true) {
        // Asking for no event still reports an error or a hang-up.
        std::array<pollfd, 2> sources{{{watched, 0, 0}, {readEnd_.get(), POLLIN, 0}}};
        if (poll(sources.data(), sources.size(), -1) < 0) continue;
        if (sources[0].revents != 0) return false;
        if (sources[1].revents == 0) continue;
        std::array<std::uint8_t, 64> rings{};
        while (read(readEnd_.get(), rings.data(), rings.size()) > 0) {
        }
        return true;
    }
}

} // namespace tolvi
