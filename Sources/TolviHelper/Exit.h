#pragma once

#include "TolviCore/Status.h"

#include <cstdlib>
#include <optional>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define TOLVI_CHECKS_LEAKS 1
#endif

namespace tolvi {

/// Ends a verb early. It unwinds to the dispatcher, so owners undo their work on the way, and it is no
/// `std::exception`, so nothing else catches it. For the main thread only.
struct Exit {
    int status = Status::failed;
    std::string message; ///< A line for standard error; most failures have none.
};

[[noreturn]] inline void leave(int status, std::string_view message = {}) {
    throw Exit{status, std::string(message)};
}

/// The exit for bad usage.
[[noreturn]] inline void fail(std::string_view message) {
    leave(Status::usage, message);
}

/// What a parser gave, or else the usage exit.
template <class T>
T require(std::optional<T> parsed, std::string_view usage) {
    if (!parsed) fail(usage);
    return std::move(*parsed);
}

/// Ends the process from any thread, with no destructors, which other threads may still depend on.
[[noreturn]] inline void endProcess(int status) {
#ifdef TOLVI_CHECKS_LEAKS
    // `_Exit` skips the leak check that a sanitizer makes at exit, so it is made here, and a leak fails the verb with
    // the status that the check at exit gives.
    constexpr int leaked = 23;
    if (__lsan_do_recoverable_leak_check() != 0) status = leaked;
#endif
    std::_Exit(status);
}

} // namespace tolvi
