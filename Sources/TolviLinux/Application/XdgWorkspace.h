#pragma once

#include "TolviPlatform/Application/LoginItem.h"
#include "TolviPlatform/Application/Workspace.h"

namespace tolvi {

/// The application is a desktop entry of the user's, and installs itself in ~/Applications.
class XdgWorkspace final : public Workspace {
public:
    void registerApplication() override;
    std::vector<Path> copiesOf(std::string_view identifier) override;
    Path applicationsFolder() override;
    std::optional<Path> placeInTrash(const Path& original, const std::string& name) override;
    std::string opener() override;
    bool openUrl(const std::string& url) override;
    std::string computerName() override;
    /// Linux panels have no common interface to turn.
    bool hasDock() override { return false; }
};

/// A desktop entry in the user's autostart folder.
class XdgAutostart final : public LoginItem {
public:
    Status status() override;
    std::optional<std::string> set(bool enabled) override;
    bool openSettings() override;
};

} // namespace tolvi
