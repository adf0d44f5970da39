#pragma once

#include "TolviPlatform/Application/CameraExtensions.h"
#include "TolviPlatform/Application/MicInstallation.h"

namespace tolvi {

/// The plug-in lies among the user's own data, so its scripts need no password.
class UserMicInstallation final : public MicInstallation {
public:
    Path installedPath() override;
    std::optional<std::uint32_t> foreignPortHolder() override;
    Result runScript(const Path& script, const Words& arguments, const std::string& prompt) override;
};

/// Linux has no camera extensions: none is found, and every change fails.
class NoCameraExtensions final : public CameraExtensions {
public:
    void submit(Change change, std::string_view identifier, Observer observer) override;
    void find(std::string_view identifier, std::function<void(const std::vector<Properties>&)> found) override;
};

} // namespace tolvi
