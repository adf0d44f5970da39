#include "TolviLinux/Input/LinuxDesktopShell.h"

#include "TolviBase/System/ChildProcess.h"
#include "TolviPlatform/Keyboard.h"

namespace tolvi {
namespace {

Json boundTo(KeyCode code, EventFlags flags) {
    const Json value = Json::object({{"type", "standard"}, {"parameters", Json::Array{0, code, flags}}});
    return Json::object({{"enabled", true}, {"value", value}});
}

/// Window managers keep their bindings each in its own way, so these are the ones that most share. The rest is
/// switched off, because the Mac's defaults would go to the front app as ordinary keys.
Json commonBindings() {
    constexpr EventFlags controlAlt = EventFlag::control | EventFlag::option;
    const Json off = Json::object({{"enabled", false}});
    return Json::object({
        {"32", off},                              // Mission Control
        {"33", off},                              // The app's windows
        {"36", boundTo(2, controlAlt)},           // Show the desktop: D
        {"64", off},                              // Search
        {"79", boundTo(123, controlAlt)},         // Previous workspace: left arrow
        {"81", boundTo(124, controlAlt)},         // Next workspace: right arrow
        {"160", boundTo(122, EventFlag::option)}, // The applications menu: F1
    });
}

} // namespace

Json LinuxDesktopShell::symbolicHotKeys() {
    Json table = commonBindings();
    const Json stored = preferences_.read("com.apple.symbolichotkeys");
    if (const Json::Object* own = stored["AppleSymbolicHotKeys"].fields()) {
        for (const auto& [id, entry] : *own) table.set(id, entry);
    }
    return table;
}

bool LinuxDesktopShell::open(const std::string& path, const Words& arguments) {
    // Only the Mac's own apps are opened with arguments.
    if (!arguments.empty()) return false;
    return ChildProcess::launch({{"xdg-open", path == "/Applications" ? "/usr/share/applications" : path}}).has_value();
}

} // namespace tolvi
