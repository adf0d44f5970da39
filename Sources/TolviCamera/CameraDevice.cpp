#include "TolviCamera/CameraDevice.h"

#include "TolviBase/Values/Text.h"

#include <algorithm>
#include <array>

namespace tolvi {
namespace {

constexpr std::array<std::string_view, 3> stateNames{"missing", "waiting", "enabled"};

} // namespace

std::string_view TolviCameraDevice::name(std::span<const std::string> languages) {
    const std::string tag = languages.empty() ? "" : Text::lowercased(languages.front());
    return tag.substr(0, tag.find_first_of("-_")) == "es" ? "Tolvi Cámara" : "Tolvi Camera";
}

std::string_view CameraExtensionStates::name(CameraExtensionState state) {
    return stateNames.at(static_cast<std::size_t>(state));
}

std::optional<CameraExtensionState> CameraExtensionStates::named(std::string_view name) {
    const auto* found = std::ranges::find(stateNames, name);
    if (found == stateNames.end()) return std::nullopt;
    return static_cast<CameraExtensionState>(found - stateNames.begin());
}

CameraExtensionState CameraExtensionStates::parse(std::string_view listing, std::string_view identifier) {
    std::string lines(listing);
    for (const char* lineEnd : {"\v", "\f", "\r", "\u0085", "\u2028", "\u2029"}) {
        lines = Text::replaced(lines, lineEnd, "\n");
    }
    auto state = CameraExtensionState::missing;
    for (const std::string_view line : Text::split(lines, '\n')) {
        if (!Text::includes(line, std::string(identifier) + ' ') && !line.ends_with(identifier)) continue;
        if (Text::includes(line, "[activated enabled]")) return CameraExtensionState::enabled;
        if (Text::includes(line, "waiting for user")) state = CameraExtensionState::waiting;
    }
    return state;
}

} // namespace tolvi
