#pragma once

#include "TolviBase/System/ChildProcess.h"

namespace tolvi {

/// An application as a `.desktop` file describes it.
struct DesktopEntry {
    std::string id; ///< The file's name, without ".desktop".
    Path file;
    std::string name;
    std::string localizedName;
    std::string icon;
    std::string windowClass;
    std::string exec;
    Path folder;
    Words mimeTypes;
    bool needsTerminal = false;
    bool isVisible = true; ///< In this desktop's menus.

    /// Nothing unless it is an application that is installed.
    static std::optional<DesktopEntry> read(const Path& file, std::string id);
    /// Of all data folders. A file overrides those of the same id in later folders.
    static std::vector<DesktopEntry> installed();

    std::string appId() const;
    /// The file name of the program, when the entry starts it with no options of its own.
    std::optional<std::string> plainProgram() const;
    /// No shell reads it, and the document is never split or expanded. It has no words when `exec` is malformed.
    Command command(const std::optional<std::string>& document = {}) const;
};

} // namespace tolvi
