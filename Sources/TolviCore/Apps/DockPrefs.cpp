#include "TolviCore/Apps/DockPrefs.h"

#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Text.h"
#include "TolviBase/Values/Url.h"

#include <span>

namespace tolvi {
namespace {

constexpr std::size_t maxTextLength = 1024;

std::string textOf(const Json& value) {
    std::string text = Text::trimmed(value.string().value_or(""));
    return Text::characterCount(text) <= maxTextLength ? text : "";
}

std::int64_t integerOf(const Json& value) {
    const double truth = value.boolean().value_or(false) ? 1 : 0;
    return value.integer().value_or(clampedCast<std::int64_t>(value.number().value_or(truth)));
}

std::string pathFromUrl(const std::string& text) {
    if (!text.starts_with("file://")) return text.starts_with('/') ? text : "";
    const auto url = Url::parse(text);
    std::string path = url ? Url::percentDecoded(url->path).value_or("") : "";
    if (path.size() > 1 && path.ends_with('/')) path.pop_back();
    return path;
}

std::string filePath(const Json& tileData) {
    return pathFromUrl(textOf(tileData["file-data"]["_CFURLString"]));
}

std::span<const Json> examined(const Json& list) {
    return std::span(list.items()).first(std::min(list.items().size(), DockPrefsParser::maxTiles));
}

std::vector<DockTile> appsOf(const Json& list) {
    std::vector<DockTile> tiles;
    for (const Json& entry : examined(list)) {
        const std::string type = textOf(entry["tile-type"]);
        if (!type.empty() && type != "file-tile") continue;
        const Json& data = entry["tile-data"];
        DockTile tile{textOf(data["bundle-identifier"]), filePath(data), textOf(data["file-label"])};
        if (!tile.bundleId.empty() || Text::lowercased(tile.path).ends_with(".app")) tiles.push_back(std::move(tile));
    }
    return tiles;
}

std::vector<DockFolder> othersOf(const Json& list, std::string_view downloads) {
    if (downloads.ends_with('/')) downloads.remove_suffix(1);
    std::vector<DockFolder> folders;
    for (const Json& entry : examined(list)) {
        const Json& data = entry["tile-data"];
        const std::string path = filePath(data);
        if (textOf(entry["tile-type"]) != "directory-tile" || path.empty()) continue;
        folders.push_back({path, textOf(data["file-label"]), path == downloads ? "downloads" : "folder"});
    }
    return folders;
}

} // namespace

Json DockTile::toJson() const {
    return Json::object({{"bundleId", bundleId}, {"path", path}, {"label", label}});
}

Json DockFolder::toJson() const {
    return Json::object({{"path", path}, {"label", label}, {"role", role}});
}

Json DockPrefs::toJson() const {
    return Json::object({{"apps", apps},
                         {"recents", recents},
                         {"others", others},
                         {"modCount", modCount},
                         {"trashFull", trashFull},
                         {"showRecents", showRecents}});
}

DockPrefs DockPrefsParser::parse(const Json& preferences, std::string_view downloads) {
    const auto showRecents = flag(preferences["show-recents"]);
    return {.apps = appsOf(preferences["persistent-apps"]),
            .recents = showRecents.value_or(true) ? appsOf(preferences["recent-apps"]) : std::vector<DockTile>{},
            .others = othersOf(preferences["persistent-others"], downloads),
            .modCount = integerOf(preferences["mod-count"]),
            .trashFull = flag(preferences["trash-full"]),
            .showRecents = showRecents};
}

std::optional<bool> DockPrefsParser::flag(const Json& value) {
    if (const auto number = value.number()) return *number != 0;
    return value.boolean();
}

} // namespace tolvi
