#include "TolviLinux/Apps/XdgInstalledApps.h"

#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Text.h"
#include "TolviLinux/Apps/AppCatalog.h"
#include "TolviLinux/Apps/KeyFile.h"
#include "TolviLinux/Pictures/Icons.h"
#include "TolviLinux/Xdg.h"

namespace tolvi {
namespace {

constexpr std::string_view webScheme = "x-scheme-handler/https";

/// The file that a key of the bundle's Info.plist names in one of its folders.
std::optional<Path> part(const Path& bundle, std::string_view folder, std::string_view key) {
    const std::string name = AppCatalog::info(bundle)[key].string().value_or("");
    if (name.empty() || Text::includes(name, "/")) return std::nullopt;
    return std::filesystem::absolute(bundle) / "Contents" / folder / name;
}

bool start(const Command& command) {
    return !command.words.empty() && ChildProcess::launch(command);
}

/// The files of the entries that the user and the system chose for a MIME type, the first choice first.
Words preferredEntries(std::string_view type) {
    const std::string desktops = Text::lowercased(ThisProcess::variable("XDG_CURRENT_DESKTOP").value_or(""));
    Words lists;
    for (const std::string_view desktop : Text::split(desktops, ':')) {
        if (!desktop.empty()) lists.push_back(std::string(desktop) + "-mimeapps.list");
    }
    lists.emplace_back("mimeapps.list");
    std::vector<Path> folders = Xdg::configFolders();
    for (const Path& folder : Xdg::dataFolders()) folders.push_back(folder / "applications");

    Words files;
    for (const char* group : {"Default Applications", "Added Associations"}) {
        for (const Path& folder : folders) {
            for (const std::string& list : lists) {
                std::ranges::copy(KeyFile(folder / list, group).list(type), std::back_inserter(files));
            }
        }
    }
    return files;
}

std::vector<Path> handlersOf(std::string_view type) {
    const AppCatalog catalog;
    std::vector<Path> bundles;
    const auto add = [&](const AppCatalog::App& app) {
        if (!contains(bundles, app.bundle) && app.mirror()) bundles.push_back(app.bundle);
    };
    for (const std::string& file : preferredEntries(type)) {
        for (const AppCatalog::App& app : catalog.apps()) {
            if (app.entry.id + ".desktop" == file) add(app);
        }
    }
    for (const AppCatalog::App& app : catalog.apps()) {
        if (app.entry.isVisible && contains(app.entry.mimeTypes, type)) add(app);
    }
    return bundles;
}

/// Empty when it cannot be told.
std::string contentType(const Path& file) {
    constexpr std::string_view label = "standard::content-type: ";
    const auto result =
        ChildProcess::run({{"gio", "info", "--attributes=standard::content-type", "--", file}}, Deadline(5s));
    const std::size_t start = result ? result->output.rfind(label) : std::string::npos;
    return start == std::string::npos ? "" : Text::trimmed(result->output.substr(start + label.size()));
}

} // namespace

std::vector<Path> XdgInstalledApps::folders() {
    return {"/Applications", AppCatalog().mirrorAll(), ThisProcess::homeFolder() / "Applications"};
}

Json XdgInstalledApps::info(const Path& bundle) {
    return AppCatalog::info(bundle);
}

std::optional<Image> XdgInstalledApps::icon(const Path& bundle, int side) {
    const auto entry = AppCatalog::entryBehind(bundle);
    const std::string name = entry ? entry->icon : part(bundle, "Resources", "CFBundleIconFile").value_or("").string();
    auto own = Icons::load(name, side);
    return own ? std::move(*own) : Icons::generic(side);
}

bool XdgInstalledApps::launch(const Path& bundle) {
    for (const RunningApp& app : apps_.running()) {
        std::error_code ignored;
        if (app.isRegular && app.bundlePath && std::filesystem::equivalent(*app.bundlePath, bundle, ignored)) {
            return apps_.activate(app.pid, Apps::Raise::frontWindow);
        }
    }
    if (const auto entry = AppCatalog::entryBehind(bundle)) return start(entry->command());
    const auto program = part(bundle, "MacOS", "CFBundleExecutable");
    return program && start({.words = {*program}, .folder = ThisProcess::homeFolder()});
}

std::vector<Path> XdgInstalledApps::appsOpening(const Path& file) {
    return handlersOf(contentType(file));
}

std::vector<Path> XdgInstalledApps::browsers() {
    return handlersOf(webScheme);
}

bool XdgInstalledApps::openUrl(const std::string& url, const std::optional<Path>& browser) {
    const std::vector<Path> choices = browser ? std::vector{*browser} : browsers();
    const auto entry = choices.empty() ? std::nullopt : AppCatalog::entryBehind(choices.front());
    return entry && start(entry->command(url));
}

} // namespace tolvi
