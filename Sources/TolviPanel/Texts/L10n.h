#pragma once

#include "TolviBase/System/Environment.h"

#include <cstdint>
#include <string_view>

/// Every text that the user reads is looked up by a dotted key in the bundle's string table, with its English as the
/// default. The table is `Strings/en.json`, overlaid by that of the user's language when the bundle has one.
namespace tolvi::L10n {

/// The key itself when the table lacks it and `english` is empty.
std::string t(std::string_view key, std::string_view english);

/// Reads the table of another bundle's Resources folder in place of this program's. For the main thread.
void setBundle(const Path& resources);

/// Replaces each "{name}" that `values` has. What it puts in is not searched again.
std::string fill(std::string_view pattern, const std::map<std::string, std::string, std::less<>>& values);

/// A fixed text, looked up each time it is called: `L10n::quit()`.
struct Named {
    std::string_view key;
    std::string_view english;

    std::string operator()() const { return t(key, english); }
};

std::string statusRestarting(std::int64_t seconds);
std::string allowNamed(std::string_view name);
std::string restartBrowser(std::string_view name);
std::string linksMs(std::int64_t ms);
std::string permissionsPending(std::int64_t count);
/// The display name of a mascot colour.
std::string variantName(std::string_view id);

inline constexpr Named productName{"Tolvi", "Tolvi"};
inline constexpr Named statusRunning{"status.running", "Tolvi is running"};
inline constexpr Named statusStarting{"status.starting", "Starting Tolvi…"};
inline constexpr Named statusStopped{"status.stopped", "Tolvi is stopped"};
inline constexpr Named statusUnavailable{"status.unavailable", "Can't find the Tolvi host"};
inline constexpr Named address{"label.address", "Address"};
inline constexpr Named pin{"label.pin", "PIN"};
inline constexpr Named copy{"action.copy", "Copy"};
inline constexpr Named copied{"action.copied", "Copied"};
inline constexpr Named copyPin{"action.copyPin", "Copy PIN"};
inline constexpr Named copyAddress{"action.copyAddress", "Copy address"};
inline constexpr Named openDock{"action.openDock", "Open dock in the browser"};
inline constexpr Named openStudio{"action.openStudio", "Open Tolvi Studio…"};
inline constexpr Named restart{"action.restart", "Restart"};
inline constexpr Named settings{"action.settings", "Settings"};
inline constexpr Named retry{"action.retry", "Retry"};
inline constexpr Named openAtLogin{"action.openAtLogin", "Open at login"};
inline constexpr Named quit{"action.quit", "Quit Tolvi"};
inline constexpr Named accessibility{"permission.accessibility", "Accessibility"};
inline constexpr Named accessibilityWhy{"permission.accessibility.why", "Touchpad, keyboard and window control"};
inline constexpr Named screenRecording{"permission.screenRecording", "Screen Recording"};
inline constexpr Named screenRecordingWhy{"permission.screenRecording.why", "Screenshots and recordings"};
inline constexpr Named automation{"permission.automation", "Music & Spotify"};
inline constexpr Named automationWhy{"permission.automation.why", "Show what's playing on your phone"};
inline constexpr Named allow{"permission.allow", "Allow…"};
inline constexpr Named restartTolvi{"permission.restartTolvi", "Restart Tolvi"};
inline constexpr Named screenRecordingRelaunch{"permission.screenRecording.relaunch",
                                               "Granted. Restart Tolvi so macOS applies it"};
inline constexpr Named restartBrowserWhy{"permission.restartBrowser.why",
                                         "Started before accessibility was on: its windows stay hidden from the phone"};
inline constexpr Named permissionsReview{"permissions.review", "Review"};
inline constexpr Named expanded{"a11y.expanded", "Expanded"};
inline constexpr Named collapsed{"a11y.collapsed", "Collapsed"};
inline constexpr Named hudSetting{"hud.setting", "On-screen notices"};
inline constexpr Named hudSettingWhy{"hud.setting.why",
                                     "A brief notice when a phone connects, a layout changes from the phone or a "
                                     "screenshot is taken. Never shows in screenshots."};
inline constexpr Named pairQR{"pair.qr", "Pairing QR code"};
inline constexpr Named pairTitle{"pair.title", "Scan with your iPhone"};
inline constexpr Named pairHint{"pair.hint", "Use the Camera app or Tolvi on your phone. No typing, no PIN."};
inline constexpr Named pairNoNetwork{"pair.noNetwork", "Connect this Mac to Wi-Fi to pair by code."};
inline constexpr Named pairCable{"pair.cable", "Or plug in your iPhone with a cable."};
inline constexpr Named pairFailed{"pair.failed", "Couldn't make a pairing code."};
inline constexpr Named pairRemoteOff{"pair.remoteOff", "Turn on Remote access to connect from outside your network."};
inline constexpr Named pairRemoteOffline{"pair.remoteOffline",
                                         "Remote access isn't connected: this code only works on your network."};
inline constexpr Named pairRemoteReady{"pair.remoteReady", "Also works over mobile data; you'll confirm here."};
inline constexpr Named mascotColor{"mascot.color", "Tolvi color"};
inline constexpr Named mascotMouth{"mascot.mouth", "Mouth"};
inline constexpr Named mouthColor{"mouth.color", "Colorful"};
inline constexpr Named mouthMono{"mouth.mono", "Black & white"};
inline constexpr Named linksTitle{"links.title", "Docks"};
inline constexpr Named linksNone{"links.none", "No phone connected"};
inline constexpr Named linksCable{"links.cable", "Cable"};
inline constexpr Named linksWifi{"links.wifi", "Wi-Fi"};
inline constexpr Named linksLocal{"links.local", "This Mac"};
inline constexpr Named linksRemote{"links.remote", "Remote"};
inline constexpr Named linksMeasuring{"links.measuring", "measuring…"};
inline constexpr Named listenStop{"listen.stop", "Stop"};
inline constexpr Named listenStopA11y{"listen.stop.a11y", "Stop playing this Mac's sound on the phone"};
inline constexpr Named listenMacMuted{"listen.macMuted", "This Mac is muted until you stop"};

} // namespace tolvi::L10n
