#pragma once

#include "TolviBase/Values/Json.h"
#include "TolviHostKit/Wire/HostRequest.h"

#include <array>

/// The summary of the host's state that the quick panel shows, and the changes that it makes.
namespace tolvi::QuickPanelAPI {

struct Phone {
    std::string via;
    std::string kind = "phone";
    std::string name;
    std::optional<int> rttMs;
    std::optional<std::string> path;

    bool operator==(const Phone&) const = default;
};

struct Remote {
    bool enabled = false;
    bool signedIn = false;
    std::string relay;
    bool error = false;

    bool operator==(const Remote&) const = default;
};

struct Agents {
    struct Waiting {
        std::string id; ///< Of its session.
        std::string tool;
        std::string project;

        bool operator==(const Waiting&) const = default;
    };

    std::int64_t working = 0;
    std::int64_t waiting = 0;
    std::optional<Waiting> needsYou;

    bool operator==(const Agents&) const = default;
};

struct KeepAwake {
    std::string mode = "off";
    bool holding = false;
    double until = 0; ///< The end of a timed hold, in milliseconds since 1970.
    std::int64_t agents = 0;
    std::int64_t terminals = 0;
    std::string lastMode = "activity"; ///< What switching it on goes back to.

    bool operator==(const KeepAwake&) const = default;
};

struct ComputerDock {
    bool enabled = false;
    bool hidden = false;

    bool operator==(const ComputerDock&) const = default;
};

struct DoNotDisturb {
    bool on = false;
    bool quiet = false; ///< Quiet hours are in effect.

    bool operator==(const DoNotDisturb&) const = default;
};

struct Arrange {
    bool running = false;
    bool canUndo = false;
    std::optional<std::string> lastCode; ///< "accessibility" or "locked".

    bool operator==(const Arrange&) const = default;
};

struct Mosaic {
    static constexpr std::array<std::string_view, 4> layouts{"grid", "columns", "rows", "side"};
    static constexpr std::array<std::string_view, 6> groups{"all",     "terminals", "browsers",
                                                            "editors", "finder",    "frontApp"};

    struct Preset {
        std::string id;
        std::vector<std::string> groups;
        std::vector<std::string> apps;
        std::optional<std::string> layout;
        bool all = false;

        bool operator==(const Preset&) const = default;
    };

    bool enabled = false;
    bool paused = false;
    bool stage = false; ///< Paused because Stage Manager is on.
    std::vector<Preset> presets;

    bool operator==(const Mosaic&) const = default;
};

struct Snapshot {
    std::vector<Phone> phones;
    std::optional<Remote> remote;
    std::optional<Agents> agents;
    std::optional<KeepAwake> keepAwake;
    std::optional<ComputerDock> computerDock;
    std::optional<DoNotDisturb> dnd;
    std::optional<Arrange> arrange;
    std::optional<Mosaic> mosaic;

    bool operator==(const Snapshot&) const = default;
};

/// A change of the snapshot's section of the same name.
struct Switch {
    std::string key;
    Json value;

    static Switch remote(bool on) { return {"remote", on}; }
    /// "off" stops it.
    static Switch keepAwake(std::string_view mode) { return {"keepAwake", mode}; }
    static Switch computerDock(bool on) { return {"computerDock", on}; }
    static Switch dnd(bool on) { return {"dnd", on}; }
    static Switch mosaic(bool on) { return {"mosaic", on}; }

    Json body() const { return Json::object({{key, value}}); }

    bool operator==(const Switch&) const = default;
};

/// How a run of window arranging, or its undo, went.
struct ArrangeOutcome {
    int moved = 0;
    bool canUndo = false;
    std::optional<std::string> code;
    std::optional<int> status; ///< Absent for 200, and 0 when no answer came.

    static ArrangeOutcome parse(const HostReply& reply);

    bool operator==(const ArrangeOutcome&) const = default;
};

/// A damaged section is absent and leaves the others alone. Nothing only when the reply is no JSON object.
std::optional<Snapshot> parse(std::string_view data);

std::optional<HostRequest> snapshotRequest(std::string_view endpoint, std::string_view ticket);
std::optional<HostRequest> switchRequest(std::string_view endpoint, std::string_view ticket, const Switch& change);
std::optional<HostRequest> focusRequest(std::string_view endpoint, std::string_view ticket, std::string_view sessionId);

} // namespace tolvi::QuickPanelAPI
