#pragma once

#include <optional>
#include <string_view>

/// The one translation from the names of Linux programs to the app ids that the rules above the ports know. A
/// password manager that is missing here is not private.
namespace tolvi::AppAliases {

inline constexpr std::string_view ownId = "io.tolvi.host";

/// For either half of a WM_CLASS, a program's file name or a desktop entry's id, in any case.
std::optional<std::string_view> find(std::string_view name);

} // namespace tolvi::AppAliases
