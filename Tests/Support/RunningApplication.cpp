#include "Support/RunningApplication.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/PropertyList.h"
#include "TolviBase/Values/Text.h"

#include <csignal>

#include <fmt/core.h>

namespace tolvi::test {
namespace {

std::string pixel(double position) {
    return std::to_string(static_cast<int>(position));
}

} // namespace

RunningApplication::RunningApplication() {
    desktop.environment["TOLVI_REPO"] = host.path();
    // The web engine deletes an object of its own with the wrong size whenever a page closes.
    desktop.environment["ASAN_OPTIONS"] += ":new_delete_type_mismatch=0";
    const Path opener = desktop.write("bin/xdg-open", "#!/bin/sh\necho \"$1\" >> \"$HOME/opened\"\n", 0755);
    desktop.environment["PATH"].insert(0, opener.parent_path().string() + ":");
}

RunningApplication::~RunningApplication() {
    if (program_) program_->process().stop(patience);
}

void RunningApplication::switchNoticesOff() const {
    desktop.write(settingsFile(), PropertyList::xml(Json::object({{"hudEnabled", false}})));
}

void RunningApplication::launch(const Path& program, const Words& arguments) {
    const std::size_t streams = host.requests("GET /api/events").size();
    Words words = arguments;
    words.insert(words.begin(), program);
    program_.emplace(desktop.start(words));
    awaitRequest("GET /api/events", streams + 1);
}

int RunningApplication::quit() {
    program_->signal(SIGTERM);
    return program_->wait();
}

Path RunningApplication::copyBundle(const Path& bundle) {
    namespace fs = std::filesystem;
    const Path built = Paths::buildFolder() / "Tolvi.app";
    fs::create_directories(bundle / "Contents/MacOS");
    for (const char* item :
         {"Info.plist", "Resources", "MacOS/Tolvi", "MacOS/TolviWatchdog", "MacOS/TolviWebEngine.so"}) {
        fs::copy(built / "Contents" / item, bundle / "Contents" / item, fs::copy_options::recursive);
    }
    return bundle / "Contents/MacOS/Tolvi";
}

std::optional<Accessibles::Element> RunningApplication::find(std::string_view name, std::string_view window) {
    for (const Element& element : accessibles_.showing()) {
        if (element.name == name && (window.empty() || element.window == window)) return element;
    }
    return std::nullopt;
}

Accessibles::Element RunningApplication::await(std::string_view name, std::string_view window) {
    std::optional<Element> found;
    require([&] { return (found = find(name, window)).has_value(); }, std::string(name));
    return *found;
}

void RunningApplication::awaitGone(std::string_view name) {
    require([&] { return !find(name); }, fmt::format("the end of {}", name));
}

Words RunningApplication::windows() {
    Words names;
    for (const Element& element : accessibles_.showing()) {
        if (element.isWindow && element.name != statusItem) names.push_back(element.name);
    }
    return names;
}

void RunningApplication::pointAt(std::string_view name, std::string_view window) {
    // A window that has just opened is not yet where it will be, so this goes on until the pointer is on the program.
    require(
        [&] {
            const Element target = await(name, window);
            const Point center = target.frame.center();
            const std::string under =
                desktop.output({"xdotool", "mousemove", pixel(center.x), pixel(center.y), "getmouselocation"});
            const std::string id = under.substr(under.rfind(':') + 1);
            const bool isOnWindow = !Text::includes(desktop.run({"xwininfo", "-id", id}).output, "the root window");
            return isOnWindow && await(name, window).frame == target.frame;
        },
        fmt::format("the pointer on {}", name));
}

void RunningApplication::press(std::string_view name, std::string_view window) {
    pointAt(name, window);
    desktop.output({"xdotool", "click", "1"});
}

void RunningApplication::type(std::string_view window, const Words& keys) {
    require([&] { return await(window).isActive; }, fmt::format("the focus on {}", window));
    Words words{"xdotool", "key"};
    words.insert(words.end(), keys.begin(), keys.end());
    desktop.output(words);
}

void RunningApplication::typeUntil(std::string_view window, const Words& keys, const std::function<bool()>& answered) {
    require(
        [&] {
            type(window, keys);
            return pollUntil(1s, 10ms, answered);
        },
        fmt::format("an answer to {}", window));
}

void RunningApplication::openPopover() {
    press(statusItem, statusItem);
    require([&] { return await(popover).isActive; }, "the focus on the popover");
}

void RunningApplication::startTray() {
    desktop.serve({"trayer", "--edge", "top", "--align", "left"});
    const auto isEmbedded = [&] {
        const std::string tree = desktop.run({"xwininfo", "-tree", "-name", "panel"}).output;
        const std::size_t name = tree.find(" \"Tolvi\":");
        if (name == std::string::npos) return false;
        const std::size_t id = tree.rfind(' ', name - 1) + 1;
        return Text::includes(desktop.run({"xwininfo", "-id", tree.substr(id, name - id)}).output, "IsViewable");
    };
    require(isEmbedded, "the status item in the tray");
}

void RunningApplication::chooseSetting(int position) {
    press("More", popover);
    Words keys(position, "Down");
    keys.emplace_back("Return");
    type(popover, keys);
}

StandInHost::Request RunningApplication::awaitRequest(const std::string& call, std::size_t count) {
    require([&] { return host.requests(call).size() >= count; }, call);
    StandInHost::Request request = host.requests(call)[count - 1];
    if (call.find(" /api/") != std::string::npos && !request.accepted) throw std::runtime_error("bad ticket: " + call);
    return request;
}

void RunningApplication::awaitPolls(const std::string& call, std::size_t count) {
    awaitRequest(call, host.requests(call).size() + count);
}

Words RunningApplication::opened() const {
    const std::string lines = Files::read(home() / "opened").value_or("");
    const auto pieces = Text::split(lines, '\n');
    return {pieces.begin(), pieces.end() - 1};
}

void RunningApplication::require(const std::function<bool()>& condition, const std::string& awaited) {
    if (pollUntil(patience, 30ms, condition)) return;
    std::string names;
    for (const Element& element : accessibles_.showing()) {
        names += fmt::format("{}{} ({}, {})", element.isWindow ? "\n" : " | ", element.name, element.frame.x,
                             element.frame.y);
    }
    throw std::runtime_error(fmt::format("waited for {}; showing:{}\n{}", awaited, names, program_->errors()));
}

} // namespace tolvi::test
