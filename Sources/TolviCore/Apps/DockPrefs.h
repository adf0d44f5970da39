#pragma once

#include "TolviBase/Values/Json.h"

namespace tolvi {

struct DockTile {
    std::string bundleId;
    std::string path;
    std::string label;

    Json toJson() const;
};

struct DockFolder {
    std::string path;
    std::string label;
    std::string role; ///< "downloads" or "folder".

    Json toJson() const;
};

struct DockPrefs {
    std::vector<DockTile> apps;
    std::vector<DockTile> recents;
    std::vector<DockFolder> others;
    std::int64_t modCount = 0;
    std::optional<bool> trashFull;
    std::optional<bool> showRecents;

    Json toJson() const;
};

namespace DockPrefsParser {

/// Of each list; entries that are skipped count too.
inline constexpr std::size_t maxTiles = 200;

/// Never fails: a value that is missing or of the wrong type takes its default.
DockPrefs parse(const Json& preferences, std::string_view downloads);

/// A stored switch, which may be a Boolean or a number.
std::optional<bool> flag(const Json& value);

} // namespace DockPrefsParser
} // namespace tolvi
