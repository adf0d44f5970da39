#pragma once

#include "TolviPlatform/Apps.h"
#include "TolviPlatform/InstalledApps.h"

#include <algorithm>

namespace tolvi::test {

class FakeApps final : public Apps {
public:
    std::vector<RunningApp> apps;
    Pid parent = 0;        ///< Of every process.
    bool survives = false; ///< A forced quit is accepted and ends nothing.

    std::vector<RunningApp> running() override { return apps; }
    std::optional<RunningApp> find(Pid pid) override { return first(&RunningApp::pid, pid); }
    std::optional<RunningApp> frontmost() override { return first(&RunningApp::isActive, true); }
    Subscription watch(std::function<void(const AppEvent&)>) override { return nullptr; }

    bool activate(Pid pid, Raise) override { return isAlive(pid); }
    bool hide(Pid pid) override { return isAlive(pid); }
    bool unhide(Pid pid) override { return isAlive(pid); }
    bool quit(Pid pid) override { return forceQuit(pid); }
    bool forceQuit(Pid pid) override {
        return survives || std::erase_if(apps, [&](const RunningApp& app) { return app.pid == pid; }) > 0;
    }

    std::optional<std::int64_t> startTime(Pid) override { return std::nullopt; }
    Pid parentPid(Pid) override { return parent; }
    bool isAlive(Pid pid) override { return find(pid).has_value(); }

private:
    template <class T>
    std::optional<RunningApp> first(T RunningApp::*field, T value) const {
        const auto found = std::ranges::find(apps, value, field);
        return found == apps.end() ? std::nullopt : std::optional(*found);
    }
};

class FakeInstalledApps final : public InstalledApps {
public:
    std::map<Path, Json> bundles; ///< With their information dictionaries.
    std::vector<Path> launched;

    std::vector<Path> folders() override { return {}; }
    Json info(const Path& bundle) override { return bundles.contains(bundle) ? bundles[bundle] : nullptr; }
    std::optional<Image> icon(const Path&, int) override { return std::nullopt; }
    bool launch(const Path& bundle) override {
        launched.push_back(bundle);
        return true;
    }
    std::vector<Path> appsOpening(const Path&) override { return {}; }
    std::vector<Path> browsers() override { return {}; }
    bool openUrl(const std::string&, const std::optional<Path>&) override { return false; }
};

} // namespace tolvi::test
