#pragma once

#include <optional>
#include <string_view>

/// The windows whose pixels never leave this machine: password managers, authentication prompts, private browsing.
namespace tolvi::WindowPrivacy {

bool isSensitiveApp(std::optional<std::string_view> bundleId);
/// Whatever the title's case and normal form.
bool looksPrivate(std::optional<std::string_view> title);
bool isPrivate(std::optional<std::string_view> bundleId, std::optional<std::string_view> title);

} // namespace tolvi::WindowPrivacy
