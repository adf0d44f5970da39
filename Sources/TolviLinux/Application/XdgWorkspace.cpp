#include "TolviLinux/Application/XdgWorkspace.h"

#include "TolviBase/System/ChildProcess.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Text.h"
#include "TolviBase/Values/Url.h"
#include "TolviLinux/Apps/AppCatalog.h"
#include "TolviLinux/Apps/KeyFile.h"
#include "TolviLinux/Xdg.h"

#include <QDateTime>
#include <QSysInfo>

namespace tolvi {
namespace {

constexpr std::string_view entryName = "io.tolvi.host.desktop";
constexpr std::string_view entryGroup = "Desktop Entry";

Path autostartEntry() {
    return Xdg::configHome() / "autostart" / entryName;
}

std::string escapedValue(std::string_view text) {
    return Text::replaced(Text::replaced(Text::replaced(text, "\\", "\\\\"), "\n", "\\n"), "\r", "\\r");
}

/// One word of an Exec key.
std::string quotedWord(std::string_view text) {
    std::string word = "\"";
    for (const char c : text) {
        if (Text::includes("\"`$\\", {&c, 1})) word += '\\';
        if (c == '%') word += '%';
        word += c;
    }
    return escapedValue(word + '"');
}

/// It names no file type: as the only taker of one it would send a file that the user meant to open.
std::string entryText(std::string_view arguments) {
    const Path program = ThisProcess::executable();
    const Path icon = program.parent_path().parent_path() / "Resources/Tolvi.svg";
    return Text::joined(Words{"[Desktop Entry]", "Type=Application", "Name=Tolvi",
                              "Comment=Use this computer from your phone, and send files to it",
                              "Icon=" + escapedValue(icon.string()), "TryExec=" + escapedValue(program.string()),
                              "Exec=" + quotedWord(program.string()).append(arguments), "Categories=Utility;",
                              "StartupWMClass=Tolvi", ""},
                        "\n");
}

bool openWithDefault(const std::string& target) {
    return ChildProcess::launch({.words = {"xdg-open", target}}).has_value();
}

} // namespace

void XdgWorkspace::registerApplication() {
    const Path file = Xdg::dataFolders().front() / "applications" / entryName;
    const std::string text = entryText(" %U");
    if (Files::read(file) != text && !Files::write(file, text)) logLine("Tolvi could not write " + file.string());

    // The login item follows a bundle that has moved.
    XdgAutostart login;
    if (login.status() == LoginItem::Status::enabled &&
        !Files::exists(KeyFile(autostartEntry(), entryGroup).text("TryExec"))) {
        login.set(true);
    }
}

std::vector<Path> XdgWorkspace::copiesOf(std::string_view identifier) {
    std::vector<Path> copies;
    for (const Path& folder : {applicationsFolder(), Path("/Applications"), Path("/opt")}) {
        for (const Path& bundle : Files::list(folder)) {
            if (AppCatalog::info(bundle)["CFBundleIdentifier"].string() == identifier) copies.push_back(bundle);
        }
    }
    return copies;
}

Path XdgWorkspace::applicationsFolder() {
    // With links resolved, like the running bundle's path, or a copy could be moved onto itself.
    const Path folder = ThisProcess::homeFolder() / "Applications";
    std::error_code error;
    const Path resolved = std::filesystem::weakly_canonical(folder, error);
    return error ? folder : resolved;
}

std::optional<Path> XdgWorkspace::placeInTrash(const Path& original, const std::string& name) {
    const Path trash = Xdg::dataFolders().front() / "Trash";
    std::error_code error;
    std::filesystem::create_directories(trash.parent_path(), error);
    // A trash that exists already may have any mode.
    if (!Files::isFolder(trash) && !Files::makePrivateFolder(trash)) return std::nullopt;
    std::filesystem::create_directory(trash / "files", error);
    const std::string record = "[Trash Info]\nPath=" + Url::percentEncoded(original.string(), "/") +
                               "\nDeletionDate=" + QDateTime::currentDateTime().toString(Qt::ISODate).toStdString() +
                               "\n";
    if (error || (Files::exists(original) && !Files::write(trash / "info" / (name + ".trashinfo"), record))) {
        return std::nullopt;
    }
    return trash / "files" / name;
}

std::string XdgWorkspace::opener() {
    return R"(setsid -f /bin/sh -c 'exec "$0/Contents/MacOS/Tolvi"')";
}

bool XdgWorkspace::openUrl(const std::string& url) {
    return openWithDefault(url);
}

std::string XdgWorkspace::computerName() {
    return QSysInfo::machineHostName().toStdString();
}

LoginItem::Status XdgAutostart::status() {
    // Desktops switch an entry off in either of two ways.
    const KeyFile entry(autostartEntry(), entryGroup);
    const bool isOff = entry.flag("Hidden") || entry.text("X-GNOME-Autostart-enabled") == "false";
    return entry.text("Exec").empty() || isOff ? Status::disabled : Status::enabled;
}

std::optional<std::string> XdgAutostart::set(bool enabled) {
    const Path file = autostartEntry();
    if (enabled) {
        if (Files::write(file, entryText(""))) return std::nullopt;
        return "Could not write " + file.string();
    }
    std::error_code error;
    std::filesystem::remove(file, error);
    return error ? std::optional(error.message()) : std::nullopt;
}

bool XdgAutostart::openSettings() {
    const Path folder = autostartEntry().parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return !error && openWithDefault(folder);
}

} // namespace tolvi
