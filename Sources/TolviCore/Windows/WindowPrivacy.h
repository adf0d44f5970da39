#pragma once

#include "TolviBase/Values/Geometry.h"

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

/// What the window manager is told of a window, which is all there is to know of one whose program cannot be asked
/// what it holds.
struct UntoldWindow {
    bool isDialog = false;    ///< By its type.
    bool isTransient = false; ///< It says it belongs to another window, to its program's group or to none.
    bool isModal = false;
    bool isAbove = false;        ///< It asks to stay above other windows.
    std::optional<Size> minimum; ///< The smallest size its program allows, if it says.
    std::optional<Size> maximum; ///< Likewise the largest.
};
/// Whether such a window may be a password prompt, and so counts as one: a dialog in any of the ways a toolkit says so,
/// or a window whose size its program fixes or that asks to stay above others, as prompts do that make their own
/// windows. A window that can be resized and belongs to no other, as a terminal's or an editor's main window, is taken
/// to be none.
bool mayBePrompt(const UntoldWindow& window);

} // namespace tolvi::WindowPrivacy
