#pragma once

#include "TolviBase/System/Environment.h"
#include "TolviBase/Values/Json.h"

#include <functional>

namespace tolvi {

struct AppRecord {
    std::string name;
    std::string path;
    std::string bundleId;
    std::string version;

    Json toJson() const;
    bool operator==(const AppRecord&) const = default;
};

namespace Inventory {

using InfoReader = std::function<Json(const Path& bundle)>;

/// The bundles in the folders and one level below, each once, in the order of a list that people read.
std::vector<AppRecord> scan(const std::vector<Path>& directories, const InfoReader& info);

} // namespace Inventory
} // namespace tolvi
