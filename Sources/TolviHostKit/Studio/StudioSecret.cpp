#include "TolviHostKit/Studio/StudioSecret.h"

#include "TolviBase/Values/Encoding.h"
#include "TolviHostKit/Studio/SecureRandom.h"

#include <csignal>

namespace tolvi::StudioSecret {

std::string generate() {
    constexpr std::size_t secretBytes = 32;
    return Hex::encode(SecureRandom::bytes(secretBytes));
}

Environment environment(Environment inherited) {
    inherited.erase(legacyEnvironmentKey);
    inherited[stdinFlagKey] = "1";
    return inherited;
}

std::string stdinLine(std::string_view secret) {
    return std::string(secret) + '\n';
}

bool send(std::string_view secret, FileDescriptor pipe) {
    // A pipe has no switch for SIGPIPE, so the signal is blocked for the write and collected after it.
    sigset_t brokenPipe;
    sigset_t before;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &brokenPipe, &before);
    const bool written = writeAll(pipe.get(), stdinLine(secret));
    const timespec noWait{};
    if (!written) sigtimedwait(&brokenPipe, nullptr, &noWait);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return written;
}

} // namespace tolvi::StudioSecret
