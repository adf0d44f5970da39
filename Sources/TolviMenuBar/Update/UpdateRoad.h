#pragma once

#include "TolviHostKit/Update/UpdateAPI.h"
#include "TolviPlatform/Application/BundleTools.h"

namespace tolvi {

class UpdateInstallPlan;

/// The file work of one install, from the host's staged image to the start of the swap script. Each thing is checked
/// before it is used, and it is the checked copy that is used. It waits for its tools, so it is not for the main
/// thread.
class UpdateRoad {
public:
    struct Request {
        std::string version;
        bool unattended = true;
        std::optional<std::string> installed;
        Path app;
        UpdateAPI::Staged staged;
    };

    UpdateRoad(const BundleTools& tools, const ReleaseSetup& setup, Request request)
        : tools_(tools), setup_(setup), request_(std::move(request)) {}

    /// When it returns, the script is waiting for this process to end. When it throws, the installed application is
    /// untouched and nothing of the attempt is left.
    void prepare();

private:
    void copyAndVerifyImage(const Path& image);
    void copyOutOfImage(const UpdateInstallPlan& plan, const Path& image);
    void verifyCopy(const UpdateInstallPlan& plan);
    void launchSwap(const UpdateInstallPlan& plan);

    const BundleTools& tools_;
    const ReleaseSetup& setup_;
    Request request_;
};

} // namespace tolvi
