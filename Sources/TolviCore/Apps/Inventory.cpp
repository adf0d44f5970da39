#include "TolviCore/Apps/Inventory.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Text.h"

#include <algorithm>
#include <set>

namespace tolvi {
namespace {

std::vector<Path> children(const Path& folder) {
    std::vector<Path> entries = Files::list(folder);
    std::erase_if(entries, [](const Path& entry) { return entry.filename().string().starts_with('.'); });
    return entries;
}

bool isApp(const Path& entry) {
    return entry.extension() == ".app";
}

AppRecord recordOf(const Path& bundle, const Json& info) {
    return {.name =
                info["CFBundleDisplayName"].string().value_or(info["CFBundleName"].string().value_or(bundle.stem())),
            .path = bundle,
            .bundleId = info["CFBundleIdentifier"].string().value_or(""),
            .version = info["CFBundleShortVersionString"].string().value_or("")};
}

} // namespace

Json AppRecord::toJson() const {
    return Json::object({{"name", name}, {"path", path}, {"bundleId", bundleId}, {"version", version}});
}

std::vector<AppRecord> Inventory::scan(const std::vector<Path>& directories, const InfoReader& info) {
    std::set<Path> seen;
    std::vector<AppRecord> records;
    const auto add = [&](const Path& entry) {
        if (isApp(entry) && seen.insert(entry.lexically_normal()).second)
            records.push_back(recordOf(entry, info(entry)));
    };
    for (const Path& directory : directories) {
        for (const Path& entry : children(directory)) {
            std::ranges::for_each(isApp(entry) ? std::vector{entry} : children(entry), add);
        }
    }
    std::ranges::stable_sort(records, [](const AppRecord& a, const AppRecord& b) {
        const int order = Text::compareForDisplay(a.name, b.name);
        return order != 0 ? order < 0 : a.path < b.path;
    });
    return records;
}

} // namespace tolvi
