#pragma once

#include "TolviBase/System/Environment.h"

#include <vector>

namespace tolvi {

/// Where applications live on this desktop, and how things are opened.
class Workspace {
public:
    virtual ~Workspace() = default;

    /// Makes this copy the one that the desktop's launcher starts and hands files to.
    virtual void registerApplication() = 0;
    /// The bundles of that identifier that the system knows.
    virtual std::vector<Path> copiesOf(std::string_view identifier) = 0;

    /// Where an application installs itself. It may not exist yet.
    virtual Path applicationsFolder() = 0;
    /// Readies the trash to take `original` under that name, and gives the path to move it to.
    virtual std::optional<Path> placeInTrash(const Path& original, const std::string& name) = 0;
    /// A shell command that starts the bundle whose path follows it, and returns.
    virtual std::string opener() = 0;

    /// In the user's browser or mail program.
    virtual bool openUrl(const std::string& url) = 0;
    /// Empty when the system gives none.
    virtual std::string computerName() = 0;
    /// Whether the desktop has a Dock whose switches the host can turn. Without one, the panel offers none of them.
    virtual bool hasDock() = 0;
};

} // namespace tolvi
