#include "TolviHostKit/Update/UpdateInstallPlan.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/PropertyList.h"
#include "TolviBase/Values/Text.h"
#include "TolviHostKit/Update/SemVer.h"

namespace tolvi {
namespace {

void verify(bool holds, const std::string& detail) {
    if (!holds) throw UpdateInstallError::verifyFailed(detail);
}

bool isRealFolder(const Path& path) {
    std::error_code ignored;
    return is_directory(symlink_status(path, ignored));
}

Path resolved(const Path& path) {
    std::error_code ignored;
    return weakly_canonical(path, ignored);
}

std::vector<Path> listedMountPoints(std::string_view plist) {
    const Json listing = PropertyList::parse(plist).value_or(nullptr);
    std::vector<Path> points;
    for (const Json& entity : listing["system-entities"].items()) {
        if (const auto point = entity["mount-point"].string()) points.emplace_back(*point);
    }
    return points;
}

bool isOf(const CodeSignature& signature, const UpdateInstallPlan::Signer& release) {
    return signature.isDeveloperID(release.authority) && signature.team == release.team;
}

} // namespace

UpdateInstallPlan::UpdateInstallPlan(const Path& bundle, std::string newVersion, const Path& workFolder,
                                     bool parentWritable, bool unattended)
    : app(bundle.lexically_normal()), version(std::move(newVersion)), work(workFolder.lexically_normal()),
      admin(!parentWritable) {
    verify(SemVer::parse(version).has_value(), "bad version");
    if (app.extension() != ".app" || !app.is_absolute())
        throw UpdateInstallError::failed("not running from an app bundle");
    if (admin && unattended) throw UpdateInstallError::needsAdmin();
}

bool UpdateInstallPlan::swapWritable(const Path& bundle, const PathTest& isWritable, const PathTest& exists) {
    return isWritable(bundle.parent_path()) && isWritable(bundle) && isWritable(bundle / "Contents") &&
           (!exists(asideOf(bundle)) || isWritable(asideOf(bundle)));
}

std::optional<Path> UpdateInstallPlan::mountPoint(std::string_view plist) const {
    const std::vector<Path> points = listedMountPoints(plist);
    if (points.size() != 1 || Text::includes(points[0].native(), "/../")) return std::nullopt;
    if (!isBelowMountRoot(points[0]) && !isBelowMountRoot(resolved(points[0]))) return std::nullopt;
    return points[0];
}

std::vector<Path> UpdateInstallPlan::allMountPoints(std::string_view plist) const {
    std::vector<Path> points = listedMountPoints(plist);
    // Detaching deletes, so a path that climbs out again is not ours.
    std::erase_if(points, [this](const Path& point) { return !isBelowMountRoot(point.lexically_normal()); });
    return points;
}

bool UpdateInstallPlan::isBelowMountRoot(const Path& path) const {
    return path.native().starts_with(mountRoot().native() + "/") ||
           path.native().starts_with(resolved(mountRoot()).native() + "/");
}

Path UpdateInstallPlan::findApp(const Path& mount) {
    std::vector<Path> apps = Files::list(mount);
    std::erase_if(apps, [](const Path& entry) { return Text::lowercased(entry.extension().native()) != ".app"; });
    verify(apps.size() == 1 && apps[0].filename() == "Tolvi.app", "the disk image must hold exactly one Tolvi.app");
    verify(isRealFolder(apps[0]), "Tolvi.app in the disk image is not a folder");
    return apps[0];
}

void UpdateInstallPlan::checkBundle(const Path& bundle, const std::string& version) {
    const Json info = PropertyList::parse(Files::read(bundle / "Contents/Info.plist").value_or("")).value_or(nullptr);
    verify(isRealFolder(bundle) && info.fields(), "the new app has no Info.plist");
    verify(info["CFBundleIdentifier"] == bundleID, "the new app is not io.tolvi.host");
    verify(info["CFBundleShortVersionString"] == version, "the new app is not version " + version);
}

void UpdateInstallPlan::checkRunningSignature(const CodeSignature& running, const Signer& release) {
    if (isOf(running, release)) return;
    throw UpdateInstallError::failed("this build of Tolvi is not a Developer ID build: it does not update itself");
}

void UpdateInstallPlan::checkNewSignature(const CodeSignature& offered, const Signer& release) {
    verify(isOf(offered, release), "the new app is not signed by Tolvi's team");
    verify(offered.identifier == bundleID, "the new app's signature is not io.tolvi.host");
}

} // namespace tolvi
