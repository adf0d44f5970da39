#pragma once

#include <cstddef>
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

/// The fields of a window that take text.
struct TextFields {
    std::size_t passwords = 0;
    std::size_t singleLine = 0; ///< Of the others.
    std::size_t multiLine = 0;
};
/// Whether a main window is a password prompt: it asks for a password and at most a name, as a program that asks in a
/// window of its own does, and for no other line or text, as a form or an editor would.
bool isPromptWindow(const TextFields& fields);

} // namespace tolvi::WindowPrivacy
