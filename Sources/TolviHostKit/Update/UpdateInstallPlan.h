#pragma once

#include "TolviHostKit/Update/CodeSignature.h"
#include "TolviHostKit/Update/UpdateInstallError.h"
#include "TolviPlatform/Application/BundleTools.h"

#include <functional>

namespace tolvi {

/// The places and decisions of one install. The new bundle is copied out and checked while the application runs; a
/// script swaps it in once the application has quit. Every check throws `UpdateInstallError`.
class UpdateInstallPlan {
public:
    static constexpr std::string_view bundleID = "io.tolvi.host";
    static constexpr int waitSeconds = 60;

    /// An unattended install never shows the administrator's prompt.
    UpdateInstallPlan(const Path& bundle, std::string newVersion, const Path& workFolder, bool parentWritable,
                      bool unattended);

    const Path app;
    const std::string version;
    const Path work;
    const bool admin;

    Path incoming() const { return app.parent_path() / hiddenName(); }
    Path aside() const { return asideOf(app); }
    Path stage() const { return app.parent_path() / ".Tolvi-stage"; }
    /// Beside the installed bundle where the user can write there.
    Path copy() const { return admin ? work / hiddenName() : incoming(); }
    Path mountRoot() const { return work / "mount"; }

    using PathTest = std::function<bool(const Path&)>;
    static bool swapWritable(const Path& bundle, const PathTest& isWritable, const PathTest& exists);

    /// From what the attach command printed: the only mount point, if it lies below `mountRoot`.
    std::optional<Path> mountPoint(std::string_view plist) const;
    std::vector<Path> allMountPoints(std::string_view plist) const;

    static Path findApp(const Path& mount);
    static void checkBundle(const Path& bundle, const std::string& version);

    struct Signer {
        std::string authority;
        std::string team;
    };
    static void checkRunningSignature(const CodeSignature& running, const Signer& release);
    static void checkNewSignature(const CodeSignature& offered, const Signer& release);

    /// Ends with 0 once the new application is up. Otherwise the old one is in place and, if it had quit, running
    /// again.
    std::string swapScript(const BundleTools& tools, const std::string& team, int pid, const Words& open,
                           int wait) const;
    /// Starts the script in the background and returns.
    Words launcher(const BundleTools& tools, const std::string& script) const;

private:
    static Path asideOf(const Path& bundle) { return bundle.parent_path() / ".Tolvi-old.app"; }
    std::string hiddenName() const { return ".Tolvi-" + version + ".app"; }
    bool isBelowMountRoot(const Path& path) const;
    std::string stagingBlock(const BundleTools& tools, const std::string& team) const;
};

} // namespace tolvi
