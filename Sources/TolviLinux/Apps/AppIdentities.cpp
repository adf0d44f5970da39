#include "TolviLinux/Apps/AppIdentities.h"

#include "TolviBase/Values/Text.h"
#include "TolviLinux/Apps/AppAliases.h"
#include "TolviLinux/Apps/Processes.h"
#include "TolviLinux/Privacy/WindowJudges.h"

#include <strings.h>

namespace tolvi {
namespace {

constexpr std::size_t maxKnown = 512;
/// A watcher can outlive the installation of an app.
constexpr Seconds catalogLifetime = 10s;

bool isSameName(const std::string& a, const std::string& b) {
    return !a.empty() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::optional<Path> bundleAround(const Path& executable) {
    const Path bundle = executable.parent_path().parent_path().parent_path();
    if (bundle.extension() != ".app" || executable.parent_path() != bundle / "Contents/MacOS") return std::nullopt;
    return bundle;
}

/// How surely the entry is the window's app; 0 when it is not.
int evidence(const DesktopEntry& entry, const WindowClass& windowClass, const std::string& program) {
    if (isSameName(entry.windowClass, windowClass.name)) return 4;
    if (isSameName(entry.windowClass, windowClass.instance)) return 3;
    if (isSameName(entry.id, windowClass.name) || isSameName(entry.id, windowClass.instance)) return 2;
    return entry.windowClass.empty() && entry.plainProgram() == program ? 1 : 0;
}

const AppCatalog::App* bestEntry(const AppCatalog& catalog, const WindowClass& windowClass,
                                 const std::string& program) {
    const AppCatalog::App* best = nullptr;
    std::pair<int, bool> bestRank{0, true};
    for (const AppCatalog::App& app : catalog.apps()) {
        const std::pair rank{evidence(app.entry, windowClass, program), app.entry.isVisible};
        if (rank <= bestRank) continue;
        best = &app;
        bestRank = rank;
    }
    return best;
}

} // namespace

AppIdentities::AppIdentities() = default;
AppIdentities::~AppIdentities() = default;

WindowJudges& AppIdentities::judges() {
    const std::scoped_lock lock(mutex_);
    if (!judges_) judges_ = std::make_unique<WindowJudges>();
    return *judges_;
}

int AppIdentity::sharingState(const XWindow& window) const {
    return id == AppAliases::ownId && !window.isMarkedShareable ? 0 : 1;
}

AppIdentities::Process AppIdentities::process(std::int32_t pid) {
    const auto record = Processes::record(pid);
    const std::int64_t startedUs = record ? record->startedUs : -1;
    {
        const std::scoped_lock lock(mutex_);
        const auto found = processes_.find(pid);
        if (found != processes_.end() && found->second.startedUs == startedUs) return found->second;
    }
    Process read{startedUs, Processes::executable(pid), {}};
    read.program = read.executable ? read.executable->filename().string() : Processes::programName(pid);
    const std::scoped_lock lock(mutex_);
    if (processes_.size() >= maxKnown) processes_.clear();
    // A process that has not been found is read again next time.
    if (record) processes_.insert_or_assign(pid, read);
    return read;
}

AppIdentity AppIdentities::of(std::int32_t pid, const WindowClass& windowClass) {
    const Process owner = process(pid);
    const Key key{owner.executable.value_or(""), owner.program, windowClass};
    const std::scoped_lock lock(mutex_);
    if (const auto found = known_.find(key); found != known_.end()) return found->second;
    if (known_.size() >= maxKnown) known_.clear();
    return known_.emplace(key, identify(key)).first->second;
}

std::vector<AppIdentity> AppIdentities::of(std::span<const XWindow> windows) {
    std::map<std::pair<std::int32_t, WindowClass>, AppIdentity> known;
    std::vector<AppIdentity> identities;
    identities.reserve(windows.size());
    for (const XWindow& window : windows) {
        auto found = known.find({window.pid, window.windowClass});
        if (found == known.end()) found = known.emplace(std::pair{window.pid, window.windowClass}, of(window)).first;
        identities.push_back(found->second);
    }
    return identities;
}

// From the weakest source to the strongest.
AppIdentity AppIdentities::identify(const Key& key) {
    AppIdentity identity;
    const auto adopt = [&](const std::optional<std::string>& id, const std::optional<std::string>& name) {
        if (id && !id->empty()) identity.id = id;
        if (name && !name->empty()) identity.name = name;
    };
    adopt(key.program, key.program);
    adopt(key.windowClass.name, key.windowClass.name);
    if (!key.executable.empty()) identity.executable = key.executable;
    identity.bundle = bundleAround(key.executable);
    if (identity.bundle) {
        const Json info = AppCatalog::info(*identity.bundle);
        adopt(info["CFBundleIdentifier"].string(), info["CFBundleName"].string());
        adopt({}, info["CFBundleDisplayName"].string());
    } else if (const auto* app = bestEntry(catalog(), key.windowClass, key.program)) {
        identity.listed = *app;
        adopt(app->entry.appId(), app->entry.localizedName);
    }
    for (const std::string& name : {key.windowClass.instance, key.windowClass.name, key.program}) {
        if (const auto alias = AppAliases::find(name)) identity.id = *alias;
    }
    return identity;
}

const AppCatalog& AppIdentities::catalog() {
    if (catalogExpiry_.hasPassed()) {
        catalog_.emplace();
        catalogExpiry_ = Deadline(catalogLifetime);
    }
    return *catalog_;
}

} // namespace tolvi
