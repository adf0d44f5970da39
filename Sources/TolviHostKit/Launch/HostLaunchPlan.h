#pragma once

#include "TolviBase/System/Files.h"

#include <functional>

namespace tolvi {

/// Where the host is, and the environment that it gets.
struct HostLaunchPlan {
    enum class Mode { bundled, development };
    using FileTest = std::function<bool(const Path&)>;

    Mode mode = Mode::bundled;
    Path node;
    Path server;
    Path helper;
    Environment environment;

    Path workingDirectory() const { return server.parent_path(); }

    /// The checkout that `TOLVI_REPO` names; else the bundle's own host; else a checkout around the executable.
    static std::optional<HostLaunchPlan> resolve(const Path& executable, const std::optional<Path>& resources,
                                                 const Environment& environment,
                                                 const FileTest& fileExists = Files::exists);
    static std::optional<HostLaunchPlan> development(const Path& repo, const Environment& environment,
                                                     const FileTest& fileExists = Files::exists);
    static std::optional<Path> findNode(const Environment& environment, const FileTest& fileExists = Files::exists);

    bool operator==(const HostLaunchPlan&) const = default;
};

} // namespace tolvi
