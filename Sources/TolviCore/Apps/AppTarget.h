#pragma once

#include "TolviBase/Values/Arguments.h"
#include "TolviPlatform/Apps.h"

namespace tolvi {

/// A running app as the host remembers it. The process id alone will not do: it may have been given out again.
struct AppTarget {
    Pid pid = 0;
    std::string appId; ///< The bundle identifier, or the bundle's path for an app without one.
    std::optional<std::string> started;

    /// `<pid> <appId> <started|->`, for the verbs that arrange.
    static std::optional<AppTarget> parse(Arguments words);

    bool operator==(const AppTarget&) const = default;
};

namespace TargetRequest {

/// `<pid> <appId> [<started>]`, for the verbs that end an app.
std::optional<AppTarget> parse(Arguments words);

} // namespace TargetRequest
} // namespace tolvi
