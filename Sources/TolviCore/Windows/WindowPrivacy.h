#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The windows whose pixels never leave this machine: password managers, authentication prompts, private browsing.
namespace tolvi::WindowPrivacy {

bool isSensitiveApp(std::optional<std::string_view> bundleId);
/// Whatever the title's case, normal form and marks of direction, in every language Debian ships its browsers in.
bool looksPrivate(std::optional<std::string_view> title);
/// The text without the invisible marks that set the direction of its pieces.
std::string withoutDirectionMarks(std::string_view text);
bool isPrivate(std::optional<std::string_view> bundleId, std::optional<std::string_view> title);

} // namespace tolvi::WindowPrivacy
