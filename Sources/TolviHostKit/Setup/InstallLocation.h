#pragma once

#include "TolviBase/Values/Arguments.h"

#include <cstdint>
#include <string_view>

namespace tolvi {

// The two scripts outlive the application, and their arguments are for /bin/sh. `opener` is the platform's command that
// starts a bundle; paths are only ever arguments.

namespace AppRelaunch {
/// Waits up to 30 s for the process to end, and opens nothing if it does not.
Words arguments(std::int32_t pid, const std::string& app, std::string_view opener);
} // namespace AppRelaunch

namespace InstallLocation {

struct Info {
    std::string path;
    bool bundled = false;
    bool inApplications = false;
    bool translocated = false; ///< The system runs it from a read-only copy.
    std::string destination;   ///< Where a move would put it.

    bool operator==(const Info&) const = default;
};

Info classify(std::string_view bundlePath, const std::string& home, const std::string& applications = "/Applications");
/// With "~" for the home folder.
std::string display(const std::string& path, const std::string& home);
/// Waits for the process, puts what is at the destination in the trash, moves the bundle and opens it. After a failure
/// it opens the bundle where it was.
Words relaunchArguments(std::int32_t pid, const std::string& source, const std::string& destination,
                        const std::string& trash, std::string_view opener);

} // namespace InstallLocation

} // namespace tolvi
