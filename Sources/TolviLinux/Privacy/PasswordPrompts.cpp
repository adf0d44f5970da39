#include "TolviLinux/Privacy/PasswordPrompts.h"

#include "TolviBase/System/Files.h"
#include "TolviLinux/Apps/Processes.h"
#include "TolviLinux/Privacy/AccessibleTree.h"
#include "TolviLinux/Privacy/PromptPrograms.h"
#include "TolviLinux/X11/XProperty.h"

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

/// GTK 4 joins the bus only once its first window shows, so a window of its may join it at any time.
constexpr std::string_view windowJoining = "/libgtk-4.so";

/// Whether the process may still join the bus: it has loaded GTK 4, or cannot be read, or is about to.
bool mayJoin(Pid pid) {
    if (pid <= 0 || !Processes::record(pid)) return false;
    const auto maps = Files::read(Path("/proc") / std::to_string(pid) / "maps");
    return !maps || maps->find(windowJoining) != std::string::npos || AccessibleApps::mayJoinSoon(pid);
}

} // namespace

bool PasswordPrompts::isPastJoinTime(const WindowVerdicts::Question& question, Seconds now) {
    return now - question.firstAsked > joinTime;
}

bool PasswordPrompts::mayJoinNow(Pid pid) {
    const auto known = joining_.find(pid);
    return known != joining_.end() ? known->second : joining_.emplace(pid, mayJoin(pid)).first->second;
}

/// A dialog, as X or its frame's role tells, is a prompt when it holds a password field; a main window when it asks for
/// a password and at most a name, as a program that asks in a window of its own does.
///
/// A window is not known while its program may still join the bus, or while the bus cannot tell whether it has. One of
/// a program that has loaded no library to speak AT-SPI with, or that would have joined as it started and has run for a
/// while without, cannot tell: it is judged at once by what X tells of it. A dialog stays not known while its program
/// is on the bus but does not show it there: a program that is slow to, under load, shows the dialog once it has. A
/// main window that its program does not show there, or that cannot be judged in time, is judged by what X tells once
/// that time has passed.
Verdict PasswordPrompts::judge(const WindowVerdicts::Question& question, Seconds now) {
    const Window& window = question.window;
    const bool isLate = isPastJoinTime(question, now);
    const auto unsure = [&] { return isLate && !window.isDialog ? untold(question, now) : Verdict::notKnown; };
    const auto absent = [&] { return isLate || !mayJoinNow(window.pid) ? untold(question, now) : Verdict::notKnown; };
    // Without the bus no main window can tell; a bus that did not answer may yet.
    if (!connect()) return !buses_.hasNoBus() ? unsure() : window.isDialog ? absent() : untold(question, now);
    const auto asked = apps_.find(window.pid);
    const BusApp app = asked != apps_.end() ? asked->second : BusApp{};
    // A process that the bus could not place may be on it.
    if (app.presence == Presence::notKnown) return unsure();
    if (app.presence == Presence::absent) return absent();
    const Deadline deadline(readTimeout);
    const BusReply children = bus_->call(objectOf(app.root, "Accessible"), "GetChildren", "", {}, messageTimeout);
    std::vector<Element> frames = Accessibility::elementsIn(children);
    if (!children || frames.size() > maxLevelWidth) return unsure();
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
    if (candidates.empty()) return unsure();
    const bool isDialog = window.isDialog || std::ranges::any_of(candidates, [&](std::size_t i) {
                              return isDialogRole(replies[3 * i + 2].value());
                          });
    bool isUnsure = false;
    for (const std::size_t i : candidates) {
        if (isDialog) {
            const auto holds = holdsPassword(frames[i], deadline);
            if (!holds || *holds) return Verdict::prompt;
        } else {
            const auto fields = fieldsIn(frames[i], deadline);
            if (fields && WindowPrivacy::isPromptWindow(*fields)) return Verdict::prompt;
            isUnsure |= !fields;
        }
    }
    return isUnsure ? unsure() : Verdict::ordinary;
}

std::map<WindowId, Verdict> PasswordPrompts::judgeRound(const std::vector<WindowVerdicts::Question>& questions) {
    joining_.clear();
    // What X tells is read for each window that may need it in one batch: a program can have a thousand windows.
    const bool isOnBus = connect();
    std::vector<Pid> pids;
    pids.reserve(questions.size());
    for (const auto& question : questions) pids.push_back(question.window.pid);
    apps_ = isOnBus ? buses_.appsOf(pids, messageTimeout) : std::map<Pid, BusApp>{};
    const Seconds now = Clock::uptime();
    std::vector<const Window*> untold;
    for (const auto& question : questions) {
        if (!isOnBus || isPastJoinTime(question, now) || !mayJoinNow(question.window.pid))
            untold.push_back(&question.window);
    }
    keyboard_.reset();
    told_ = tellsOfX(untold);
    std::map<WindowId, Verdict> verdicts;
    for (const auto& question : questions) verdicts[question.window.id] = judge(question, now);
    return verdicts;
}

/// Nothing for any when the server cannot be asked.
std::map<WindowId, WindowPrivacy::UntoldWindow> PasswordPrompts::tellsOfX(std::span<const Window* const> windows) {
    if (windows.empty()) return {};
    constexpr std::string_view names[] = {"_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_STATE",
                                          "_NET_WM_STATE_MODAL", "_NET_WM_STATE_ABOVE"};
    const std::vector<xcb_atom_t> atoms = x_.atoms(names);
    if (!x_.isOpen()) return {};
    const std::array<xcb_atom_t, 4> asked{atoms[0], XCB_ATOM_WM_TRANSIENT_FOR, atoms[2], XCB_ATOM_WM_NORMAL_HINTS};
    std::vector<XProperty::Request> requests;
    XBatch batch(x_);
    for (const Window* window : windows) {
        for (const xcb_atom_t name : asked) requests.push_back(XProperty::request(x_, window->id, name));
        batch.sent(asked.size());
    }
    batch.finish();
    // The size hints: flags, then a place, a size, the smallest size and the largest, each where a flag says so.
    constexpr std::uint32_t givesMinimum = 1U << 4;
    constexpr std::uint32_t givesMaximum = 1U << 5;
    std::map<WindowId, WindowPrivacy::UntoldWindow> told;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const XProperty types(x_, requests[4 * i]);
        const XProperty transientFor(x_, requests[4 * i + 1]);
        const XProperty states(x_, requests[4 * i + 2]);
        const XProperty sizes(x_, requests[4 * i + 3]);
        WindowPrivacy::UntoldWindow window{.isDialog = windows[i]->isDialog || types.has(atoms[1]),
                                           .isTransient = transientFor.exists(),
                                           .isModal = states.has(atoms[3]),
                                           .isAbove = states.has(atoms[4])};
        const std::span<const std::uint32_t> hints = sizes.numbers();
        const auto size = [&](std::size_t at) {
            return Size{static_cast<int>(std::min<std::uint32_t>(hints[at], INT32_MAX)),
                        static_cast<int>(std::min<std::uint32_t>(hints[at + 1], INT32_MAX))};
        };
        if (hints.size() >= 9 && (hints[0] & givesMinimum)) window.minimum = size(5);
        if (hints.size() >= 9 && (hints[0] & givesMaximum)) window.maximum = size(7);
        tellMore(*windows[i], window);
        told[windows[i]->id] = window;
    }
    return told;
}

void PasswordPrompts::tellMore(const Window& window, WindowPrivacy::UntoldWindow& told) {
    // Rare, so that nothing more is read for the others.
    if (!WindowPrivacy::tellsTooLittle(told)) return;
    told.isPromptProgram = PromptPrograms::runs(window.pid);
    if (told.isPromptProgram) return;
    if (!grabs_) grabs_ = XKeyboardGrabs::shared();
    if (!keyboard_) keyboard_ = grabs_->now();
    told.holdsKeyboard = *keyboard_ ? grabs_->holds(**keyboard_, window.id) : std::nullopt;
}

/// A prompt whenever the server could not be asked.
Verdict PasswordPrompts::untold(const WindowVerdicts::Question& question, Seconds now) {
    const auto found = told_.find(question.window.id);
    if (found == told_.end()) return Verdict::prompt;
    return WindowPrivacy::untoldVerdict(found->second, now - question.firstAsked);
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

bool PasswordPrompts::connect() {
    bus_ = buses_.bus();
    return bus_ != nullptr;
}

} // namespace tolvi
