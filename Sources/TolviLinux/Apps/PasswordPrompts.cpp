#include "TolviLinux/Apps/PasswordPrompts.h"

#include "TolviBase/System/Files.h"
#include "TolviLinux/Apps/Processes.h"
#include "TolviLinux/Input/AccessibleTree.h"
#include "TolviLinux/Services/DesktopServices.h"

namespace tolvi {
namespace {

using namespace AccessibleTree;

/// How long a program may take to show a new window on the bus.
constexpr Seconds joinTime = 2s;
constexpr Seconds readTimeout = 1s;
/// AT-SPI's role of a message box, which toolkits give some prompts in place of a dialog's.
constexpr std::int64_t alertRole = 2;

bool isDialogRole(const Json& role) {
    return role == std::int64_t{dialog} || role == alertRole;
}

/// Where programs speak AT-SPI from: ATK's bridge, which GTK 2 and 3 and the programs built on ATK load, and Qt's own
/// join the bus as they start; GTK 4 only once its first window shows.
constexpr std::string_view startJoining[] = {"/libatk-bridge-2.0.so", "/libQt5Gui.so", "/libQt6Gui.so"};
constexpr std::string_view windowJoining = "/libgtk-4.so";

/// Whether the process may still join the bus: it has loaded GTK 4, or has started less than `joinTime` ago and loaded
/// another library to speak AT-SPI with, or cannot be read.
bool mayJoin(Pid pid) {
    if (pid <= 0) return false;
    const auto record = Processes::record(pid);
    if (!record) return false;
    const auto maps = Files::read(Path("/proc") / std::to_string(pid) / "maps");
    if (!maps || maps->find(windowJoining) != std::string::npos) return true;
    const auto age = static_cast<std::int64_t>(Clock::continuousUs()) - record->startedUs;
    if (age > std::chrono::duration_cast<std::chrono::microseconds>(joinTime).count()) return false;
    return std::ranges::any_of(startJoining,
                               [&](std::string_view library) { return maps->find(library) != std::string::npos; });
}

} // namespace

bool PasswordPrompts::mayJoinNow(Pid pid) {
    const auto known = joining_.find(pid);
    return known != joining_.end() ? known->second : joining_.emplace(pid, mayJoin(pid)).first->second;
}

/// A dialog, as X or its frame's role tells, is a prompt when it holds a password field; a main window when it asks for
/// a password and at most a name, as a program that asks in a window of its own does.
///
/// A window is unread while its program may still join the bus: a program that has loaded no library to speak AT-SPI
/// with, or that would have joined as it started and has run for a while without, shows its windows at once. A dialog
/// stays unread while its program is on the bus but does not show it there: a program that is slow to, under load,
/// shows the dialog once it has. A main window that its program does not show there, or that cannot be judged in time,
/// shows once that time has passed.
PrivateMode PasswordPrompts::judge(const WindowVerdicts::Question& question) {
    const Window& window = question.window;
    const bool isLate = Clock::uptime() - question.firstAsked > joinTime;
    const PrivateMode unsure = isLate && !window.isDialog ? PrivateMode::inTitle : PrivateMode::unread;
    const PrivateMode absent = isLate || !mayJoinNow(window.pid) ? PrivateMode::inTitle : PrivateMode::unread;
    // Without the bus no main window can tell.
    if (!connect()) return window.isDialog ? absent : PrivateMode::inTitle;
    const auto app = appOf(window.pid);
    if (!app) return absent;
    const Deadline deadline(readTimeout);
    const BusReply children = bus_->call(objectOf(*app, "Accessible"), "GetChildren", "", {}, messageTimeout);
    std::vector<Element> frames = Accessibility::elementsIn(children);
    if (!children || frames.size() > maxLevelWidth) return unsure;
    std::vector<BusCall> calls;
    for (const Element& frame : frames) {
        calls.push_back(BusCall::property(objectOf(frame, "Accessible"), "Name"));
        calls.push_back({objectOf(frame, "Component"), "GetExtents", "u", {0}});
        calls.push_back({objectOf(frame, "Accessible"), "GetRole"});
    }
    const std::vector<BusReply> replies = bus_->callAll(calls, messageTimeout);
    std::vector<std::size_t> named;
    std::vector<std::size_t> placed;
    std::vector<std::size_t> both;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const bool isNamed = replies[3 * i].value() == window.title;
        const bool isPlaced = Accessibility::extentsIn(replies[3 * i + 1]) == window.client;
        if (isNamed) named.push_back(i);
        if (isPlaced) placed.push_back(i);
        if (isNamed && isPlaced) both.push_back(i);
    }
    // Two windows of one program can have one title, and some toolkits name no frame; where neither the title nor the
    // place tells them apart, any may be it.
    const std::vector<std::size_t>& candidates = both.size() == 1 ? both : !named.empty() ? named : placed;
    if (candidates.empty()) return unsure;
    const bool isDialog = window.isDialog || std::ranges::any_of(candidates, [&](std::size_t i) {
                              return isDialogRole(replies[3 * i + 2].value());
                          });
    bool isUnsure = false;
    for (const std::size_t i : candidates) {
        if (isDialog) {
            const auto holds = holdsPassword(frames[i], deadline);
            if (!holds || *holds) return PrivateMode::on;
        } else {
            const auto fields = fieldsIn(frames[i], deadline);
            if (fields && WindowPrivacy::isPromptWindow(*fields)) return PrivateMode::on;
            isUnsure |= !fields;
        }
    }
    return isUnsure ? unsure : PrivateMode::inTitle;
}

/// In hidden pages too. Nothing when the tree cannot be judged.
std::optional<bool> PasswordPrompts::holdsPassword(const Element& frame, Deadline deadline) {
    if (const auto found = matches(*bus_, frame, 0, passwordText, messageTimeout)) return !found->empty();
    // Qt and GTK 4 cannot search, so every element is looked at.
    const auto nodes = walk(
        *bus_, {frame}, deadline, [](std::uint64_t) { return true; },
        [](std::uint64_t states) { return !(states & managesDescendants); });
    if (!nodes) return std::nullopt;
    return std::ranges::any_of(*nodes, [](const Node& node) { return node.role == passwordText; });
}

/// In hidden pages too. Nothing when the tree cannot be judged; a tree with more fields than a search may find has
/// many of each kind.
std::optional<WindowPrivacy::TextFields> PasswordPrompts::fieldsIn(const Element& frame, Deadline deadline) {
    std::vector<std::pair<std::int64_t, std::uint64_t>> found; // Each field's role and states.
    const BusReply searched = bus_->callAll({matching(frame, editable, std::nullopt)}, messageTimeout).front();
    if (searched) {
        const std::vector<Element> elements = Accessibility::elementsIn(searched);
        if (elements.size() > maxMatches) return WindowPrivacy::TextFields{maxMatches, maxMatches, maxMatches};
        std::vector<BusCall> calls;
        for (const Element& element : elements) {
            calls.push_back({objectOf(element, "Accessible"), "GetRole"});
            calls.push_back({objectOf(element, "Accessible"), "GetState"});
        }
        const std::vector<BusReply> replies = bus_->callAll(calls, std::min(deadline.remaining(), messageTimeout));
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const auto role = replies[2 * i].value().integer();
            if (!replies[2 * i] || !replies[2 * i + 1] || !role) return std::nullopt;
            found.emplace_back(*role, statesIn(replies[2 * i + 1]));
        }
    } else {
        // Qt and GTK 4 cannot search, so every element is looked at.
        const auto nodes = walk(
            *bus_, {frame}, deadline, [](std::uint64_t states) { return (states & editable) != 0; },
            [](std::uint64_t states) { return !(states & managesDescendants); });
        if (!nodes) return std::nullopt;
        for (const Node& node : *nodes) found.emplace_back(node.role.value_or(0), node.states);
    }
    WindowPrivacy::TextFields fields;
    for (const auto& [role, states] : found) {
        if (role == passwordText) {
            ++fields.passwords;
        } else if (states & multiLine) {
            ++fields.multiLine;
        } else {
            ++fields.singleLine;
        }
    }
    return fields;
}

std::optional<Element> PasswordPrompts::appOf(Pid pid) {
    if (!apps_) {
        apps_.emplace();
        const Element registry{"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"};
        const BusReply children = bus_->call(objectOf(registry, "Accessible"), "GetChildren", "", {}, messageTimeout);
        const std::vector<Element> apps = Accessibility::elementsIn(children);
        std::vector<BusCall> owners;
        for (const Element& app : apps) {
            owners.push_back({DesktopServices::busDaemon(), "GetConnectionUnixProcessID", "s", {app.service}});
        }
        const std::vector<BusReply> pids = bus_->callAll(owners, messageTimeout);
        for (std::size_t i = 0; i < apps.size(); ++i) {
            if (const auto owner = pids[i].value().integer()) apps_->emplace(static_cast<Pid>(*owner), apps[i]);
        }
    }
    const auto found = apps_->find(pid);
    return found == apps_->end() ? std::nullopt : std::optional(found->second);
}

bool PasswordPrompts::connect() {
    return Accessibility::connect(session_, bus_);
}

} // namespace tolvi
