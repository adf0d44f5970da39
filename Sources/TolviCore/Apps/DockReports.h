#pragma once

#include "TolviBase/Values/Arguments.h"
#include "TolviBase/Values/Json.h"

namespace tolvi {

struct DockAutohideRequest {
    std::optional<bool> wanted; ///< Nothing only asks.

    static std::optional<DockAutohideRequest> parse(Arguments words);
};

struct DockAutohideReport {
    bool autohide = false;
    std::string method; ///< "coredock" for the Dock's own switch, "prefs" for its stored preference.

    Json toJson() const;
    bool operator==(const DockAutohideReport&) const = default;
};

struct DockBadgeRow {
    std::string bundleId;
    std::string path;
    std::string label;

    Json toJson() const;
};

struct DockBadgeReport {
    std::optional<std::string> reason; ///< Why nothing could be read.
    bool complete = false;             ///< No app's tile was left out.
    std::vector<DockBadgeRow> badges;

    Json toJson() const;
};

} // namespace tolvi
