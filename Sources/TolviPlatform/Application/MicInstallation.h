#pragma once

#include "TolviBase/System/Environment.h"
#include "TolviBase/Values/Arguments.h"

#include <cstdint>
#include <optional>

namespace tolvi {

/// The place of the virtual microphone's plug-in, and the rights that it takes to change it.
class MicInstallation {
public:
    struct Result {
        enum class Status { done, cancelled, failed };

        Status status = Status::failed;
        std::string message; ///< Of a failure, when there is one.
    };

    virtual ~MicInstallation() = default;

    virtual Path installedPath() = 0;
    /// The user, other than this one, whose socket holds the microphone's port, so that the phone's microphone would
    /// go to them. None when the port is free or this user's, or nobody can tell.
    virtual std::optional<std::uint32_t> foreignPortHolder() = 0;
    /// Blocks, so it is for another thread. `prompt` explains a request for a password, where one is needed.
    virtual Result runScript(const Path& script, const Words& arguments, const std::string& prompt) = 0;
};

} // namespace tolvi
