#pragma once

#include "TolviCore/Apps/AppTarget.h"

/// Whether a process is still the app that was named, and whether it may be ended.
namespace tolvi::ForceQuitPolicy {

enum class Verdict { terminate, relaunch, refuse };

inline constexpr std::string_view finderPath = "/System/Library/CoreServices/Finder.app";

/// One of this system's own bundles.
bool isTolvi(std::optional<std::string_view> bundleId);
bool isSystemPath(std::optional<std::string_view> path);

bool identityMatches(std::string_view expected, const RunningApp& app);
/// To the microsecond. A request without a start time skips the check.
bool startMatches(std::optional<std::string_view> expected, std::optional<std::int64_t> actual);
/// Both checks.
bool isTarget(const AppTarget& target, const RunningApp& app, std::optional<std::int64_t> startTime);

/// A system process's name protects only what lives in the system's folders, so no app can borrow it.
Verdict verdict(const RunningApp& app, std::span<const Pid> ownPids);

} // namespace tolvi::ForceQuitPolicy
