#pragma once

#include "TolviHostKit/Sharing/MicAPI.h"

/// A phone as this computer's camera.
namespace tolvi::CameraAPI {

inline constexpr std::string_view extensionIdentifier = "io.tolvi.host.camera";
/// Below the bundle's top folder.
inline constexpr std::string_view extensionPath =
    "Contents/Library/SystemExtensions/io.tolvi.host.camera.systemextension";

enum class ExtensionState {
    missing,
    waiting, ///< The user has yet to allow it.
    enabled,
};

std::optional<HostRequest> stopRequest(std::string_view endpoint, std::string_view ticket);
std::optional<HostRequest> consentRequest(std::string_view endpoint, std::string_view id, bool allow, bool remember,
                                          std::string_view ticket);

std::string consentTitle(std::string_view kind, const std::optional<std::string>& name, const Translator& t);
MicAPI::DriverText driverText(HostEvent::MicDriverAction action, const Translator& t);
std::string menuTitle(ExtensionState state, const Translator& t);

} // namespace tolvi::CameraAPI
