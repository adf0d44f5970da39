#pragma once

#include "Support/Desktop.h"

namespace tolvi::test {

/// Debian's KeePassXC on a database of its own with one entry, in front, its master password field or its entry list
/// showing over AT-SPI.
class KeePassXC {
public:
    static constexpr std::string_view masterPassword = "correct horse";
    static constexpr std::string_view entryPassword = "battery staple";

    KeePassXC(Desktop& desktop, bool unlocked);

    Program& program() { return program_; }
    bool isLocked() const;

private:
    Desktop& desktop_;
    Program program_;
};

/// A text editor of Debian's, "kwrite", "mousepad", "gnome-text-editor" or "libreoffice" (Writer), in front with an
/// empty text file of its own.
class TextEditor {
public:
    TextEditor(Desktop& desktop, const std::string& name);

    Program& program() { return program_; }
    /// Saves through the editor's own shortcut, and gives the file once it has changed.
    std::string saved();
    /// Clicks the middle of the active window, where the editor's text lies.
    void clickIntoText();

private:
    Desktop& desktop_;
    Path file_;
    bool isOffice_ = false;
    Program program_;
};

} // namespace tolvi::test
