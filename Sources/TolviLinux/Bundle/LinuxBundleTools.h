#pragma once

#include "TolviPlatform/Application/BundleTools.h"

namespace tolvi {

/// Nearly all of it is TolviBundleTool. It is the installed one that judges a new bundle, by the keys built into it.
/// Linux has no Gatekeeper, so the seal is the only verification.
class LinuxBundleTools final : public BundleTools {
public:
    explicit LinuxBundleTools(Path tool) : tool_(std::move(tool)) {}

    Words attach(const Path& image, const Path& mountRoot) const override {
        return {tool_, "attach", image, mountRoot};
    }
    Words detach(const Path& mountPoint) const override { return {"/bin/rm", "-rf", "--", mountPoint}; }
    Words copy() const override { return {"/bin/cp", "-RPT", "--preserve=mode", "--"}; }

    std::vector<Words> verifications(const Path& bundle) const override { return {{tool_, "verify", bundle}}; }
    Words signature(const Path& bundle) const override { return {tool_, "describe", bundle}; }
    std::string releaseAuthority() const override;

    std::vector<Words> adoptionByRoot(const Release& release) const override;
    Words open(bool isRunByRoot) const override;
    Words elevated(Words command) const override;
    bool meansCancelled(int status) const override { return status == 126; }
    std::string systemVersion() const override;

private:
    Path tool_;
};

} // namespace tolvi
