#include "TolviCore/Apps/ForceQuitPolicy.h"

#include "TolviBase/System/Environment.h"
#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Text.h"

namespace tolvi::ForceQuitPolicy {
namespace {

constexpr std::string_view protectedBundleIds[] = {
    "com.apple.loginwindow",        "com.apple.windowserver",         "com.apple.dock",
    "com.apple.systemuiserver",     "com.apple.controlcenter",        "com.apple.screensaver.engine",
    "com.apple.textinputmenuagent", "com.apple.notificationcenterui", "com.apple.spotlight",
    "com.apple.windowmanager",      "com.apple.securityagent",        "com.apple.coreservices.uiagent",
    "com.apple.wifi.wifiagent"};
constexpr std::string_view protectedNames[] = {
    "loginwindow", "windowserver",  "dock",          "systemuiserver", "controlcenter", "notificationcenter",
    "spotlight",   "windowmanager", "securityagent", "launchd",        "kernel_task"};
constexpr std::string_view relaunchBundleIds[] = {"com.apple.finder"};
constexpr std::string_view systemPrefixes[] = {"/system/", "/usr/", "/bin/", "/sbin/"};
constexpr std::string_view tolviBundlePrefix = "io.tolvi.";
constexpr Pid firstUserPid = 2;

std::string folded(std::optional<std::string_view> text) {
    return Text::lowercased(Text::trimmedOfBlanks(text.value_or("")));
}

} // namespace

bool isTolvi(std::optional<std::string_view> bundleId) {
    return folded(bundleId).starts_with(tolviBundlePrefix);
}

bool isSystemPath(std::optional<std::string_view> path) {
    const std::string lowered = Text::lowercased(path.value_or(""));
    return std::ranges::any_of(systemPrefixes, [&](std::string_view prefix) { return lowered.starts_with(prefix); });
}

bool identityMatches(std::string_view expected, const RunningApp& app) {
    const std::string id = folded(app.bundleId);
    const std::string actual = id.empty() ? folded(app.bundlePath) : id;
    return !actual.empty() && Text::normalized(actual) == Text::normalized(folded(expected));
}

bool startMatches(std::optional<std::string_view> expected, std::optional<std::int64_t> actual) {
    if (!expected || expected->empty()) return true;
    return actual.value_or(0) > 0 && parseDigits<std::int64_t>(*expected) == actual;
}

bool isTarget(const AppTarget& target, const RunningApp& app, std::optional<std::int64_t> startTime) {
    return identityMatches(target.appId, app) && startMatches(target.started, startTime);
}

Verdict verdict(const RunningApp& app, std::span<const Pid> ownPids) {
    if (app.pid < firstUserPid || contains(ownPids, app.pid) || isTolvi(app.bundleId)) return Verdict::refuse;
    const std::string id = folded(app.bundleId);
    if (contains(relaunchBundleIds, id)) {
        const bool isReal = Text::lowercased(app.bundlePath.value_or("")) == Text::lowercased(finderPath);
        return isReal ? Verdict::relaunch : Verdict::terminate;
    }
    const auto& place = app.bundlePath ? app.bundlePath : app.executablePath;
    if (contains(protectedBundleIds, id) && (!place || isSystemPath(place))) return Verdict::refuse;
    if (!isSystemPath(app.executablePath)) return Verdict::terminate;
    const std::string name = Text::lowercased(Path(*app.executablePath).filename().string());
    return contains(protectedNames, name) ? Verdict::refuse : Verdict::terminate;
}

} // namespace tolvi::ForceQuitPolicy
