#include "Support/DesktopApps.h"

#include "Support/Accessibles.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Text.h"

#include <algorithm>
#include <filesystem>

namespace tolvi::test {
namespace {

/// Until the program's window is active and shows an element of that name to a screen reader.
void awaitShowing(const Desktop& desktop, Program& program, const std::string& name) {
    Accessibles accessibles(desktop);
    const bool isShown = eventually([&] {
        if (!program.isRunning()) throw std::runtime_error("it ended: " + program.errors());
        const Result active = desktop.run({"xdotool", "getactivewindow", "getwindowpid"});
        if (active.status != 0 || active.output != std::to_string(program.pid()) + "\n") return false;
        const auto elements = accessibles.showing();
        const auto isInFront = [&](const Accessibles::Element& element) {
            return std::ranges::any_of(elements, [&](const Accessibles::Element& window) {
                return window.isWindow && window.isActive && window.name == element.window;
            });
        };
        return std::ranges::any_of(
            elements, [&](const Accessibles::Element& element) { return element.name == name && isInFront(element); });
    });
    if (!isShown) throw std::runtime_error("no " + name + " showed: " + program.errors());
}

/// The active window's title; nothing while none is active, as for a moment while a dialog opens.
std::optional<std::string> activeTitle(const Desktop& desktop) {
    const Result active = desktop.run({"xdotool", "getactivewindow", "getwindowname"});
    if (active.status != 0) return std::nullopt;
    return active.output.ends_with('\n') ? active.output.substr(0, active.output.size() - 1) : active.output;
}

/// Until a window whose title holds `words` is active: GTK 4 shows a screen reader its window alone, and LibreOffice's
/// window is of a process that the program started.
void awaitTitled(const Desktop& desktop, Program& program, const std::string& words) {
    const bool isShown = eventually([&] {
        if (!program.isRunning()) throw std::runtime_error("it ended: " + program.errors());
        const auto title = activeTitle(desktop);
        return title && title->find(words) != std::string::npos;
    });
    if (!isShown) throw std::runtime_error("no window titled " + words + " showed: " + program.errors());
}

Path database(Desktop& desktop) {
    const Path file = desktop.path() / "vault.kdbx";
    const std::string twice =
        std::string(KeePassXC::masterPassword) + "\n" + std::string(KeePassXC::masterPassword) + "\n";
    desktop.output({"keepassxc-cli", "db-create", "--set-password", file}, twice);
    desktop.output({"keepassxc-cli", "add", "--password-prompt", "--username", "me", file, "Mail"},
                   std::string(KeePassXC::masterPassword) + "\n" + std::string(KeePassXC::entryPassword) + "\n");
    return file;
}

Path emptyFile(const Desktop& desktop) {
    const Path file = desktop.path() / "notes.txt";
    if (!Files::write(file, "")) throw std::runtime_error("no room for " + file.string());
    return file;
}

} // namespace

KeePassXC::KeePassXC(Desktop& desktop, bool unlocked)
    : desktop_(desktop), program_(desktop.start(unlocked ? Words{"keepassxc", "--pw-stdin", database(desktop)}
                                                         : Words{"keepassxc", database(desktop)})) {
    if (unlocked) program_.writeLine(masterPassword);
    awaitShowing(desktop, program_, unlocked ? "1 Entry" : "Enter Password:");
}

bool KeePassXC::isLocked() const {
    const std::string title = desktop_.output(
        {"xdotool", "search", "--pid", std::to_string(program_.pid()), "--name", "KeePassXC", "getwindowname", "%@"});
    return title.find("[Locked]") != std::string::npos;
}

TextEditor::TextEditor(Desktop& desktop, const std::string& name)
    : desktop_(desktop), file_(emptyFile(desktop)), isOffice_(name == "libreoffice"),
      program_(desktop.start(isOffice_ ? Words{"soffice",
                                               "-env:UserInstallation=file://" + (desktop.path() / "office").string(),
                                               "--norestore", "--nologo", "--writer", file_.string()}
                                       : Words{name, file_})) {
    if (name == "gnome-text-editor" || isOffice_) {
        awaitTitled(desktop, program_, file_.filename().string());
    } else {
        awaitShowing(desktop, program_,
                     name == "mousepad" ? file_.string() + " - Mousepad" : file_.filename().string());
    }
}

std::string TextEditor::saved() {
    const auto before = std::filesystem::last_write_time(file_);
    std::optional<std::string> title;
    if (!eventually([&] { return (title = activeTitle(desktop_)).has_value(); }))
        throw std::runtime_error("no window is active");
    desktop_.output({"xdotool", "key", "ctrl+s"});
    // LibreOffice asks whether to keep a plain text file plain; its first answer does.
    if (isOffice_) {
        if (!eventually([&] {
                const auto now = activeTitle(desktop_);
                return now && now != title;
            }))
            throw std::runtime_error("it asked nothing");
        desktop_.output({"xdotool", "key", "Return"});
    }
    if (!eventually([&] { return std::filesystem::last_write_time(file_) != before; }))
        throw std::runtime_error("it did not save");
    std::string text = Files::read(file_).value();
    // LibreOffice marks the file as UTF-8.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
}

void TextEditor::clickIntoText() {
    const Json frame = desktop_.outerFrame(Text::trimmed(desktop_.output({"xdotool", "getactivewindow"})));
    const auto middle = [&](const char* start, const char* size) {
        return std::to_string(frame[start].wholeNumber().value() + frame[size].wholeNumber().value() / 2);
    };
    desktop_.output({"xdotool", "mousemove", middle("x", "width"), middle("y", "height"), "click", "1"});
}

} // namespace tolvi::test
