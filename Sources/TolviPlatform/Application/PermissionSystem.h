#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvi {

enum class AutomationGrant { granted, denied, notAsked, notRunning };

/// The privacy permissions of this process. `done` is called on the main thread, perhaps before the call returns.
class PermissionSystem {
public:
    virtual ~PermissionSystem() = default;

    virtual bool accessibilityTrusted() = 0;
    /// Whether the process is trusted afterwards.
    virtual bool promptAccessibility() = 0;

    virtual bool screenPreflight() = 0;
    virtual bool screenRequest() = 0;
    /// Gets the application listed where the user grants screen recording.
    virtual void registerScreenCapture(std::function<void()> done) = 0;

    virtual bool isRunning(std::string_view bundle) = 0;
    /// Never prompts, but may block. Any thread may call it.
    virtual AutomationGrant automation(std::string_view bundle) = 0;
    virtual void askAutomation(std::string_view bundle, std::function<void()> done) = 0;

    /// False where the system's settings have no such pane.
    virtual bool openPane(std::string_view anchor) = 0;

    /// The names of the running browsers whose windows stay hidden from the phone until they restart, because they
    /// cannot tell which of them are private. May block.
    virtual std::vector<std::string> browsersToRestart() { return {}; }
};

} // namespace tolvi
