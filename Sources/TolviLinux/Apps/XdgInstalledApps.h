#pragma once

#include "TolviPlatform/Apps.h"
#include "TolviPlatform/InstalledApps.h"

namespace tolvi {

/// Real bundles, and the mirrors of desktop entries (`AppCatalog`), which stand in for the system's apps.
class XdgInstalledApps final : public InstalledApps {
public:
    explicit XdgInstalledApps(Apps& apps) : apps_(apps) {}

    std::vector<Path> folders() override;
    Json info(const Path& bundle) override;
    std::optional<Image> icon(const Path& bundle, int side) override;
    bool launch(const Path& bundle) override;
    std::vector<Path> appsOpening(const Path& file) override;
    std::vector<Path> browsers() override;
    bool openUrl(const std::string& url, const std::optional<Path>& browser) override;

private:
    Apps& apps_;
};

} // namespace tolvi
