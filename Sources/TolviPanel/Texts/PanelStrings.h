#pragma once

#include "TolviHostKit/API/QuickPanelAPI.h"
#include "TolviPanel/Texts/L10n.h"

/// The quick panel's own texts. Identifiers are compared exactly, and each formatter has a text for all others.
namespace tolvi::L10n {

std::string thisComputer(std::string_view name);
std::string via(std::string_view link);
std::string path(bool direct);
std::string ms(std::int64_t milliseconds);
std::string kind(std::string_view phoneKind);
std::string morePhones(std::int64_t count);
std::string agentsWorking(std::int64_t count);
std::string agentsWaiting(std::int64_t count);
std::string keepAwakeMode(std::string_view mode);
std::string keepAwakeUntil(std::string_view time);
std::string keepAwakeHolding(std::int64_t count);
std::string mosaicGroup(std::string_view group);
std::string mosaicLayout(std::string_view layout);
std::string mosaicPreset(const QuickPanelAPI::Mosaic::Preset& preset);
std::string arrangeDone(std::int64_t count);

inline constexpr Named panelPhones{"panel.phones", "Phones"};
inline constexpr Named pairInviteTitle{"panel.pairInvite.title", "Pair your phone"};
inline constexpr Named pairInviteHint{
    "panel.pairInvite.hint", "Scan the code with the Camera or Tolvi on your phone, or plug it in with a cable."};
inline constexpr Named showCode{"panel.showCode", "Show code"};
inline constexpr Named hideCode{"panel.hideCode", "Hide code"};
inline constexpr Named pairAnother{"panel.pairAnother", "Pair another phone"};
inline constexpr Named captureSafe{"panel.captureSafe", "This code never shows in screenshots or screen sharing."};
inline constexpr Named measuring{"panel.measuring", "measuring…"};
inline constexpr Named slow{"panel.slow", "slow"};
inline constexpr Named agentsNone{"panel.agents.none", "No agents working"};
inline constexpr Named agentsFocus{"panel.agents.focus", "Show the agent that needs you"};
inline constexpr Named agentsOpen{"panel.agents.open", "Open developer mode in Studio"};
inline constexpr Named remote{"panel.remote", "Remote"};
inline constexpr Named remoteConnected{"panel.remote.connected", "connected"};
inline constexpr Named remoteConnecting{"panel.remote.connecting", "connecting…"};
inline constexpr Named remoteOffline{"panel.remote.offline", "not connected"};
inline constexpr Named remoteSignedOut{"panel.remote.signedOut", "sign in in Studio"};
inline constexpr Named remoteError{"panel.remote.error", "error"};
inline constexpr Named remoteOff{"panel.remote.off", "your network only"};
inline constexpr Named keepAwake{"panel.keepAwake", "Keep awake"};
inline constexpr Named keepAwakeWaiting{"panel.keepAwake.waiting", "waiting for activity"};
inline constexpr Named keepAwakeModeLabel{"panel.keepAwake.mode", "Keep-awake mode"};
inline constexpr Named computerDock{"panel.computerDock", "Hide the Dock"};
inline constexpr Named computerDockHidden{"panel.computerDock.hidden", "hidden now"};
inline constexpr Named dnd{"panel.dnd", "Do not disturb"};
inline constexpr Named dndOn{"panel.dnd.on", "agent alerts paused"};
inline constexpr Named dndQuiet{"panel.dnd.quiet", "quiet hours now"};
inline constexpr Named arrange{"panel.arrange", "Arrange windows"};
inline constexpr Named arrangeNone{"panel.arrange.none", "Everything was already in place"};
inline constexpr Named arrangeUndo{"panel.arrange.undo", "Undo"};
inline constexpr Named arrangeUndone{"panel.arrange.undone", "Windows back where they were"};
inline constexpr Named arrangeFailed{"panel.arrange.failed", "Couldn't arrange the windows"};
inline constexpr Named arrangeBusy{"panel.arrange.busy", "Already arranging…"};
inline constexpr Named arrangeAccessibility{"panel.arrange.accessibility", "Tolvi needs Accessibility to move windows"};
inline constexpr Named arrangeSteps{"panel.arrange.steps", "Show steps"};
inline constexpr Named arrangeLocked{"panel.arrange.locked", "Unlock the computer to arrange windows"};
inline constexpr Named mosaic{"panel.mosaic", "Mosaic"};
inline constexpr Named mosaicPaused{"panel.mosaic.paused", "paused"};
inline constexpr Named mosaicStage{"panel.mosaic.stage", "paused by Stage Manager"};
inline constexpr Named mosaicOrder{"panel.mosaic.order", "Tile…"};
inline constexpr Named mosaicPause{"panel.mosaic.pause", "Pause Mosaic"};
inline constexpr Named mosaicResume{"panel.mosaic.resume", "Resume Mosaic"};
inline constexpr Named panelOpenStudio{"panel.openStudio", "Open Tolvi Studio"};
inline constexpr Named panelMore{"panel.more.menu", "More"};
inline constexpr Named screenStop{"hud.screen.stop", "Stop"};
inline constexpr Named studioShortcut{"⌘,", "⌘,"};
inline constexpr Named middleDot{"·", "·"};

} // namespace tolvi::L10n
