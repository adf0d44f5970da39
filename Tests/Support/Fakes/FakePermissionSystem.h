#pragma once

#include "TolviPlatform/Application/PermissionSystem.h"

#include <map>
#include <string>
#include <vector>

namespace tolvi::test {

struct FakePermissionSystem final : PermissionSystem {
    bool isGranted = false;
    bool userAllows = false;
    /// By bundle; one that is absent is not running.
    std::map<std::string, AutomationGrant, std::less<>> grants;
    std::vector<std::string> panes;
    /// When set, a screen request waits until the test calls `registered`.
    bool holdsRegistration = false;
    std::function<void()> registered;

    bool accessibilityTrusted() override { return isGranted; }
    bool promptAccessibility() override { return userAllows; }
    bool screenPreflight() override { return isGranted; }
    bool screenRequest() override { return userAllows; }

    void registerScreenCapture(std::function<void()> done) override {
        registered = std::move(done);
        if (!holdsRegistration) registered();
    }

    bool isRunning(std::string_view bundle) override { return grants.contains(bundle); }

    AutomationGrant automation(std::string_view bundle) override {
        return isRunning(bundle) ? grants.find(bundle)->second : AutomationGrant::notRunning;
    }

    void askAutomation(std::string_view bundle, std::function<void()> done) override {
        grants.find(bundle)->second = userAllows ? AutomationGrant::granted : AutomationGrant::denied;
        done();
    }

    bool openPane(std::string_view anchor) override { return panes.emplace_back(anchor), true; }
};

} // namespace tolvi::test
