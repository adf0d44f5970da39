#pragma once

#include <optional>
#include <string_view>

/// The one translation from the names of Linux programs to the app ids that the rules above the ports know. A
/// password manager that is missing here is not private.
namespace tolvi::AppAliases {

inline constexpr std::string_view ownId = "io.tolvi.host";

/// For either half of a WM_CLASS, a program's file name or a desktop entry's id, in any case.
std::optional<std::string_view> find(std::string_view name);
/// For a browser whose windows say whether they are private only through accessibility.
bool tellsPrivacyInFrame(std::optional<std::string_view> id);
/// For a browser whose windows say it in their titles, but only some time after they appear.
bool tellsPrivacyInTitle(std::optional<std::string_view> id);

} // namespace tolvi::AppAliases
