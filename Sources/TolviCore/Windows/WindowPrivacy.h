#pragma once

#include "TolviBase/System/Clock.h"
#include "TolviBase/Values/Geometry.h"
#include "TolviPlatform/Windows.h"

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

/// What a program is, by the traces that the system keeps of it.
struct Program {
    std::string_view executable; ///< The file name of its executable.
    std::string_view starter;    ///< That of the process that started it, while that runs.
    bool speaksAssuan = false;   ///< It has loaded the library over which GnuPG's agent asks its prompts for a PIN.
};
/// Whether the program asks for passwords and does nothing else: by its name, or, where a copy runs under another, by
/// what it speaks or what started it, since only agents and tools that log in start a program to ask.
bool isPromptProgram(const Program& program);

/// What the window manager is told of a window, which is all there is to know of one whose program cannot be asked
/// what it holds, and what else tells a prompt from a window that people keep above the others or whose size its
/// program fixes.
struct UntoldWindow {
    bool isDialog = false;    ///< By its type.
    bool isTransient = false; ///< It says it belongs to another window, to its program's group or to none.
    bool isModal = false;
    bool isAbove = false;        ///< It asks to stay above other windows.
    std::optional<Size> minimum; ///< The smallest size its program allows, if it says.
    std::optional<Size> maximum; ///< Likewise the largest.
    bool isPromptProgram = false;
    /// Whether its program holds the keyboard, as many prompts do from the moment they show. Nothing while another
    /// client does, and which one is not known.
    std::optional<bool> holdsKeyboard = false;
};
/// Whether what X tells of it is not enough: it asks to stay above the others, or its program fixes its size, and it is
/// no dialog.
bool tellsTooLittle(const UntoldWindow& window);
/// How long after it shows a prompt that grabs the keyboard may take to: 6 to 330 ms were measured.
constexpr Seconds grabTime{0.5};
/// Such a window, shown for `shown` so far: a prompt when it is a dialog in any of the ways a toolkit says so. A main
/// window that can be resized, as a terminal's or an editor's, is none. One that asks to stay above the others or of a
/// size its program fixes is as prompts are that make their own windows, and as videos, terminals, games and small
/// tools are too: it is a prompt when its program is a prompt's or holds the keyboard, and not known until that can
/// be told.
Verdict untoldVerdict(const UntoldWindow& window, Seconds shown);

} // namespace tolvi::WindowPrivacy
