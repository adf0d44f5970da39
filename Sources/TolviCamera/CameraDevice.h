#pragma once

#include "TolviBase/System/Clock.h"

#include <optional>
#include <span>
#include <string>

namespace tolvi {

/// The virtual camera, as the sink and the camera extension both know it.
namespace TolviCameraDevice {

inline constexpr std::string_view extensionIdentifier = "io.tolvi.host.camera";
inline constexpr std::string_view deviceUID = "4F7B2C19-8E3A-4B61-9C05-7A1E3F2D6B01";
inline constexpr std::string_view sourceStreamUID = "4F7B2C19-8E3A-4B61-9C05-7A1E3F2D6B02";
inline constexpr std::string_view sinkStreamUID = "4F7B2C19-8E3A-4B61-9C05-7A1E3F2D6B03";
inline constexpr std::string_view manufacturer = "Tolvi";
inline constexpr int width = 1280;
inline constexpr int height = 720;
inline constexpr int fps = 30;
inline constexpr Seconds staleAfter = 0.5s;

/// By the first of the preferred languages.
std::string_view name(std::span<const std::string> languages);

} // namespace TolviCameraDevice

enum class CameraExtensionState { missing, waiting, enabled };

namespace CameraExtensionStates {

std::string_view name(CameraExtensionState state);
std::optional<CameraExtensionState> named(std::string_view name);
/// From a listing of one extension a line.
CameraExtensionState parse(std::string_view listing, std::string_view identifier);

} // namespace CameraExtensionStates
} // namespace tolvi
