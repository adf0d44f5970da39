#pragma once

#include "TolviLinux/Privacy/Accessibility.h"
#include "TolviPlatform/Apps.h"

#include <map>
#include <set>
#include <span>

namespace tolvi {

/// Whether a process has an app on the accessibility bus. Only `absent` says that it has none.
enum class Presence { found, absent, notKnown };

/// What is known of a process's app on the accessibility bus.
struct BusApp {
    Presence presence = Presence::notKnown;
    Accessibility::Element root; ///< Its root, when found.
};

/// The apps on the accessibility bus, and the connection to it that the privacy decision asks them through.
///
/// Every app that speaks AT-SPI has a connection of its own on the bus, with its tree's root at one path. So an app is
/// found by asking the bus daemon which connections there are and whose each is, not by asking the registry, which can
/// stall or die, and comes back without the apps that had joined the one before it. A question that fails or is not
/// answered in time gives `notKnown`, never `absent`.
///
/// For one thread at a time: each thread that asks has one of its own, and so a connection of its own.
class AccessibleApps {
public:
    /// The path of every app's root.
    static constexpr std::string_view rootPath = "/org/a11y/atspi/accessible/root";

    /// The accessibility bus, connected on first use; null while the desktop has none, or has not said where it is.
    Bus* bus();
    /// Whether the desktop has no accessibility bus at all, rather than one that could not be reached.
    bool hasNoBus() const { return hasNoBus_; }

    BusApp appOf(Pid pid, Seconds timeout);
    /// Whether a process that is not on the bus may still join it: it started a moment ago and has loaded a library to
    /// speak AT-SPI with, or one that cannot be read. What its windows hold is then not yet known.
    static bool mayJoinSoon(Pid pid);
    /// The same for many processes, from one look at the bus.
    std::map<Pid, BusApp> appsOf(std::span<const Pid> pids, Seconds timeout);

private:
    /// Asks the app for its root's attributes, as assistive technology does, without waiting for the answer: a browser
    /// of the Chromium family then builds the trees of its pages, which it keeps to itself until something asks
    /// (measured: a page's fields a few milliseconds later). Other toolkits answer and do nothing more.
    void askForPages(const std::string& name);
    /// The connections on the bus, each with its owner where it told. Nothing when the bus cannot be listed.
    std::optional<std::map<std::string, std::optional<Pid>>> owners(Deadline deadline);

    Bus session_{Bus::Kind::session};
    std::optional<Bus> bus_;
    bool hasNoBus_ = false;
    /// Of the connections seen, as their names are never reused; forgotten once they have gone.
    std::map<std::string, Pid> owners_;
    std::set<std::string> roots_; ///< Those that have shown an app's root.
};

} // namespace tolvi
