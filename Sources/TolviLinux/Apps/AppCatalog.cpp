#include "TolviLinux/Apps/AppCatalog.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/PropertyList.h"
#include "TolviBase/Values/Text.h"
#include "TolviLinux/Xdg.h"

#include <algorithm>
#include <set>

namespace tolvi {
namespace {

constexpr std::string_view entryKey = "TolviDesktopEntry";
constexpr std::size_t maxNameLength = 48;

/// Entries that no menu shows are mirrored apart, where no listing finds them.
Path mirrorFolder(bool isVisible) {
    return Xdg::cacheHome() / "tolvi" / (isVisible ? "Applications" : "Unlisted Applications");
}

Path infoFile(const Path& bundle) {
    return bundle / "Contents/Info.plist";
}

/// One visible path component, whatever the entry calls itself.
std::string fileName(std::string_view name) {
    std::string safe = name.size() > maxNameLength ? Text::prefix(name, maxNameLength) : std::string(name);
    std::ranges::replace_if(
        safe, [](char c) { return c == '/' || Ascii::isControl(c); }, '-');
    if (safe.starts_with('.')) safe.front() = '-';
    return safe;
}

} // namespace

bool AppCatalog::App::mirror() const {
    const std::string content =
        PropertyList::xml(Json::object({{"CFBundleIdentifier", entry.appId()},
                                        {"CFBundleName", Text::repaired(entry.name)},
                                        {"CFBundleDisplayName", Text::repaired(entry.localizedName)},
                                        {entryKey, entry.file.string()}}));
    return Files::read(infoFile(bundle)) == content || Files::write(infoFile(bundle), content);
}

AppCatalog::AppCatalog() {
    std::set<Path> taken;
    for (DesktopEntry& entry : DesktopEntry::installed()) {
        const Path folder = mirrorFolder(entry.isVisible);
        Path bundle = folder / (fileName(entry.name) + ".app");
        if (!taken.insert(bundle).second) bundle = folder / (fileName(entry.name) + " (" + entry.id + ").app");
        apps_.push_back({std::move(entry), std::move(bundle)});
    }
}

Path AppCatalog::mirrorAll() const {
    std::set<Path> current;
    for (const App& app : apps_) {
        if (app.entry.isVisible && app.mirror()) current.insert(app.bundle);
    }
    for (const Path& bundle : Files::list(mirrorFolder(true))) {
        std::error_code ignored;
        if (!current.contains(bundle)) std::filesystem::remove_all(bundle, ignored);
    }
    return mirrorFolder(true);
}

Json AppCatalog::info(const Path& bundle) {
    const auto content = Files::read(infoFile(bundle));
    return content ? PropertyList::parse(*content).value_or(nullptr) : nullptr;
}

std::optional<DesktopEntry> AppCatalog::entryBehind(const Path& bundle) {
    const auto file = info(bundle)[entryKey].string();
    if (!file) return std::nullopt;
    return DesktopEntry::read(*file, Path(*file).stem());
}

} // namespace tolvi
