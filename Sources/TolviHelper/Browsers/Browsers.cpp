#include "TolviHelper/Browsers/Browsers.h"

#include "TolviBase/Values/Text.h"
#include "TolviCore/Input/ActionPayloads.h"
#include "TolviCore/Output.h"
#include "TolviHelper/Exit.h"

#include <algorithm>

namespace tolvi::Browsers {
namespace {

using BrowserUrlPolicy::Report;

constexpr std::size_t maxWindows = 200;

struct BrowserRecord {
    std::string id;
    std::string name;
    std::string path;

    Json toJson() const { return Json::object({{"id", id}, {"name", name}, {"path", path}}); }
};

std::vector<BrowserRecord> browserRecords(InstalledApps& installed) {
    std::vector<BrowserRecord> records;
    for (const Path& bundle : installed.browsers()) {
        const std::string id = installed.info(bundle)["CFBundleIdentifier"].string().value_or("");
        if (bundle.extension() != ".app" || !WebURL::isBundleId(id)) continue;
        if (std::ranges::find(records, id, &BrowserRecord::id) != records.end()) continue;
        records.push_back({id, Text::replaced(bundle.filename().native(), ".app", ""), bundle});
    }
    return records;
}

std::vector<BrowserUrlPolicy::Window> frontWindows(Windows& windows) {
    std::vector<BrowserUrlPolicy::Window> result;
    for (const WindowRow& row : windows.list(Windows::Scope::onScreen).value_or(std::vector<WindowRow>{})) {
        if (row.layer != WindowLayer::desktop && result.size() < maxWindows)
            result.push_back({row.layer, row.bundleId});
    }
    return result;
}

} // namespace

void list(InstalledApps& installed) {
    Output::print(browserRecords(installed));
}

void openUrl(InstalledApps& installed, const std::string& url, const std::optional<std::string>& bundleId) {
    std::optional<Path> browser;
    if (bundleId) {
        const std::vector<BrowserRecord> records = browserRecords(installed);
        const auto named = std::ranges::find(records, *bundleId, &BrowserRecord::id);
        if (named == records.end()) leave(Status::failed, "unknown browser");
        browser = named->path;
    }
    if (!installed.openUrl(url, browser)) leave(Status::failed);
}

Report frontUrl(Windows& windows, Apps& apps, Scripting& scripting) {
    const auto browser = BrowserUrlPolicy::front(frontWindows(windows));
    if (!browser) return Report::nothing();
    const auto script = BrowserUrlPolicy::script(*browser);
    if (!script) return Report::bare(*browser);

    // A script would start a browser that has just quit.
    const auto isBrowser = [&](const RunningApp& app) {
        return Text::lowercased(app.bundleId.value_or("")) == Text::lowercased(browser->bundle);
    };
    if (std::ranges::none_of(apps.running(), isBrowser)) return Report::nothing();

    const ScriptResult result = scripting.run(*script);
    if (result.status == ScriptResult::Status::notPermitted) return Report::automation(*browser);
    if (result.status != ScriptResult::Status::done || result.items.size() != 2) return Report::bare(*browser);
    return BrowserUrlPolicy::report(*browser, result.items[0], result.items[1]);
}

} // namespace tolvi::Browsers
