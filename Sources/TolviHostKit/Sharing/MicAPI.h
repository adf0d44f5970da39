#pragma once

#include "TolviHostKit/Events/HostEvent.h"
#include "TolviHostKit/Notices/Translator.h"
#include "TolviHostKit/Wire/HostRequest.h"

/// A phone as this computer's microphone.
namespace tolvi::MicAPI {

/// On a Mac.
inline constexpr std::string_view installedPath = "/Library/Audio/Plug-Ins/HAL/TolviMic.driver";

/// The dialog before a driver is installed or removed.
struct DriverText {
    std::string title;
    std::string body;
    std::string confirm;
    std::string cancel;

    bool operator==(const DriverText&) const = default;
};

std::optional<HostRequest> stopRequest(std::string_view endpoint, std::string_view ticket);
std::optional<HostRequest> consentRequest(std::string_view endpoint, std::string_view id, bool allow, bool remember,
                                          std::string_view ticket);

std::string consentTitle(std::string_view kind, const std::optional<std::string>& name, const Translator& t);
DriverText driverText(HostEvent::MicDriverAction action, const Translator& t);
std::string menuTitle(bool installed, const Translator& t);

/// AppleScript that runs a shell script as the administrator, each argument a word that is not expanded. Nothing for
/// an empty word, or for a control or format character anywhere.
std::optional<std::string> adminScript(const std::string& script, const std::vector<std::string>& arguments,
                                       std::string_view prompt = {});

} // namespace tolvi::MicAPI
