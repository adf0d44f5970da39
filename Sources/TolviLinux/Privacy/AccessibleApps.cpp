#include "TolviLinux/Privacy/AccessibleApps.h"

#include "TolviBase/System/Files.h"
#include "TolviLinux/Apps/Processes.h"
#include "TolviLinux/Services/DesktopServices.h"

namespace tolvi {
namespace {

constexpr Seconds launcherTimeout = 250ms;
/// How long a program may take to join the bus once it has started: ATK's bridge and Qt join as they start, GTK 4 once
/// its first window shows.
constexpr std::int64_t joinTimeUs = 2'000'000;
constexpr std::string_view joiningLibraries[] = {"/libatk-bridge-2.0.so", "/libQt5Gui.so", "/libQt6Gui.so",
                                                 "/libgtk-4.so"};

/// Errors that say the object is not there, rather than that the question went unanswered.
bool isNoSuchObject(const std::string& error) {
    constexpr std::string_view prefix = "org.freedesktop.DBus.Error.";
    constexpr std::string_view answers[] = {"UnknownObject", "UnknownMethod", "UnknownInterface", "ServiceUnknown",
                                            "NameHasNoOwner"};
    return error.starts_with(prefix) &&
           std::ranges::find(answers, std::string_view(error).substr(prefix.size())) != std::end(answers);
}

} // namespace

Bus* AccessibleApps::bus() {
    if (bus_) return &*bus_;
    const BusReply address =
        session_.call({"org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus"}, "GetAddress", "", {}, launcherTimeout);
    // A desktop without a session bus, or whose session bus has no accessibility bus, has no app on it; one whose
    // launcher did not answer may have.
    hasNoBus_ = isNoSuchObject(address.error) || address.error == "org.freedesktop.DBus.Error.NoServer";
    if (const auto text = address.value().string(); address && text && !text->empty()) bus_.emplace(*text);
    return bus_ ? &*bus_ : nullptr;
}

std::optional<std::map<std::string, std::optional<Pid>>> AccessibleApps::owners(Deadline deadline) {
    const BusReply listed = bus_->call(DesktopServices::busDaemon(), "ListNames", "", {}, deadline.remaining());
    const auto names = listed.value().strings();
    if (!listed || !names) return std::nullopt;
    std::map<std::string, std::optional<Pid>> owners;
    std::vector<std::string> asked;
    for (const std::string& name : *names) {
        if (!name.starts_with(':')) continue;
        const auto known = owners_.find(name);
        owners[name] = known != owners_.end() ? std::optional(known->second) : std::nullopt;
        if (known == owners_.end()) asked.push_back(name);
    }
    std::vector<BusCall> calls;
    calls.reserve(asked.size());
    for (const std::string& name : asked)
        calls.push_back({DesktopServices::busDaemon(), "GetConnectionUnixProcessID", "s", {name}});
    const std::vector<BusReply> pids = bus_->callAll(calls, deadline.remaining());
    for (std::size_t i = 0; i < asked.size(); ++i) {
        const auto pid = pids[i].value().wholeNumber();
        if (pids[i] && pid) {
            owners[asked[i]] = static_cast<Pid>(*pid);
        } else if (isNoSuchObject(pids[i].error)) {
            owners.erase(asked[i]); // Gone since it was listed.
        }
    }
    std::erase_if(owners_, [&](const auto& entry) { return !owners.contains(entry.first); });
    std::erase_if(roots_, [&](const std::string& name) { return !owners.contains(name); });
    for (const auto& [name, pid] : owners) {
        if (pid) owners_[name] = *pid;
    }
    return owners;
}

bool AccessibleApps::mayJoinSoon(Pid pid) {
    const auto record = pid > 0 ? Processes::record(pid) : std::nullopt;
    if (!record || static_cast<std::int64_t>(Clock::continuousUs()) - record->startedUs > joinTimeUs) return false;
    const auto maps = Files::read(Path("/proc") / std::to_string(pid) / "maps");
    return !maps || std::ranges::any_of(joiningLibraries, [&](std::string_view library) {
        return maps->find(library) != std::string::npos;
    });
}

void AccessibleApps::askForPages(const std::string& name) {
    bus_->send({name, std::string(rootPath), "org.a11y.atspi.Accessible"}, "GetAttributes", "", {});
}

BusApp AccessibleApps::appOf(Pid pid, Seconds timeout) {
    return appsOf(std::span(&pid, 1), timeout).at(pid);
}

std::map<Pid, BusApp> AccessibleApps::appsOf(std::span<const Pid> pids, Seconds timeout) {
    std::map<Pid, BusApp> apps;
    for (const Pid pid : pids) apps[pid] = {};
    const Deadline deadline(timeout);
    if (!bus()) {
        for (auto& [pid, app] : apps) app.presence = hasNoBus_ ? Presence::absent : Presence::notKnown;
        return apps;
    }
    const auto listed = owners(deadline);
    if (!listed) return apps;
    // A connection whose owner did not tell may be any process's.
    const bool isAnyUntold = std::ranges::any_of(*listed, [](const auto& entry) { return !entry.second; });
    std::map<Pid, std::vector<std::string>> namesOf;
    for (const auto& [name, owner] : *listed) {
        if (owner && apps.contains(*owner)) namesOf[*owner].push_back(name);
    }
    // Of the connections of the processes asked about, those not yet known to hold a root are asked for it together.
    std::vector<std::string> asked;
    for (auto& [pid, app] : apps) {
        for (const std::string& name : namesOf[pid]) {
            if (roots_.contains(name)) {
                app = {Presence::found, {name, std::string(rootPath)}};
                break;
            }
            asked.push_back(name);
        }
    }
    std::vector<BusCall> calls;
    calls.reserve(asked.size());
    for (const std::string& name : asked)
        calls.push_back({{name, std::string(rootPath), "org.a11y.atspi.Accessible"}, "GetRole"});
    const std::vector<BusReply> roles = bus_->callAll(calls, deadline.remaining());
    std::set<std::string> unanswered;
    for (std::size_t i = 0; i < asked.size(); ++i) {
        if (roles[i]) {
            roots_.insert(asked[i]);
            askForPages(asked[i]);
        } else if (!isNoSuchObject(roles[i].error)) {
            unanswered.insert(asked[i]);
        }
    }
    for (auto& [pid, app] : apps) {
        if (app.presence == Presence::found) continue;
        const std::vector<std::string>& names = namesOf[pid];
        const auto root = std::ranges::find_if(names, [&](const std::string& name) { return roots_.contains(name); });
        if (root != names.end()) {
            app = {Presence::found, {*root, std::string(rootPath)}};
        } else if (!isAnyUntold &&
                   std::ranges::none_of(names, [&](const std::string& name) { return unanswered.contains(name); })) {
            app.presence = Presence::absent;
        }
    }
    return apps;
}

} // namespace tolvi
