#pragma once

#include "TolviLinux/Apps/AppCatalog.h"
#include "TolviLinux/X11/XWindow.h"

namespace tolvi {

class WindowJudges;

struct AppIdentity {
    std::optional<std::string> id; ///< Never empty.
    std::optional<std::string> name;
    std::optional<Path> executable;
    std::optional<Path> bundle;            ///< The one that holds the program.
    std::optional<AppCatalog::App> listed; ///< Its desktop entry, whose mirror may be yet to write.

    /// Tolvi's own windows may be captured only where they say so, so that a forgotten tooltip fails closed.
    int sharingState(const XWindow& window) const;
};

/// Tells which app a window belongs to. The id comes from the alias table, else from the bundle that holds the
/// program, else from a desktop entry, else from WM_CLASS.
///
/// It reads files but never talks to the X server or a client, so it is safe inside a server grab. Any thread may
/// call it.
class AppIdentities {
public:
    AppIdentities();
    AppIdentities(const AppIdentities&) = delete;
    AppIdentities& operator=(const AppIdentities&) = delete;
    ~AppIdentities();

    AppIdentity of(std::int32_t pid, const WindowClass& windowClass);
    AppIdentity of(const XWindow& window) { return of(window.pid, window.windowClass); }
    /// The same for many windows, in their order, with each process and class looked up once.
    std::vector<AppIdentity> of(std::span<const XWindow> windows);

    /// What is known of each window's content, made when first asked: the judges have threads.
    WindowJudges& judges();

private:
    /// What is read of a process once. A new process with the same number starts at another time.
    struct Process {
        std::int64_t startedUs = 0;
        std::optional<Path> executable;
        std::string program;
    };

    Process process(std::int32_t pid);
    struct Key {
        std::string executable;
        std::string program;
        WindowClass windowClass;

        auto operator<=>(const Key&) const = default; // NOLINT(modernize-use-nullptr): a defaulted comparison
    };

    AppIdentity identify(const Key& key);
    const AppCatalog& catalog();

    std::mutex mutex_;
    std::map<Key, AppIdentity> known_;
    std::map<std::int32_t, Process> processes_;
    std::optional<AppCatalog> catalog_;
    Deadline catalogExpiry_{0s};
    std::unique_ptr<WindowJudges> judges_;
};

} // namespace tolvi
