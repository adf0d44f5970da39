#pragma once

#include "TolviLinux/Apps/AppCatalog.h"
#include "TolviLinux/Apps/BrowserPrivacy.h"
#include "TolviLinux/Apps/PasswordPrompts.h"
#include "TolviLinux/X11/XWindow.h"

namespace tolvi {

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
    AppIdentity of(std::int32_t pid, const WindowClass& windowClass);
    AppIdentity of(const XWindow& window) { return of(window.pid, window.windowClass); }
    /// The same for many windows, in their order, with each process and class looked up once.
    std::vector<AppIdentity> of(std::span<const XWindow> windows);

    /// Whether the window is private as its browser tells it, or as a password prompt. A browser that tells it only
    /// through accessibility is waited for until `deadline`; without a deadline this never waits, and is safe inside a
    /// server grab too.
    PrivateMode privateMode(const XWindow& window, const AppIdentity& identity, Deadline deadline = Deadline(0s));
    /// The same for many windows, in their order, asked together so that they are judged together.
    std::vector<PrivateMode> privateModes(std::span<const XWindow> windows, std::span<const AppIdentity> identities,
                                          Deadline deadline = Deadline(0s));
    /// Rises each time a browser has told a window's mode.
    std::uint64_t privacyLearned();

private:
    /// What is read of a process once. A new process with the same number starts at another time.
    struct Process {
        std::int64_t startedUs = 0;
        std::optional<Path> executable;
        std::string program;
    };

    Process process(std::int32_t pid);
    /// A new window of a browser that tells it in the title is held back until the title has settled.
    PrivateMode browserMode(const XWindow& window, const AppIdentity& identity, Deadline deadline);
    BrowserPrivacy& browsers();
    PasswordPrompts& prompts();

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
    std::unique_ptr<BrowserPrivacy> browsers_; ///< Made when first needed: it has a thread.
    std::unique_ptr<PasswordPrompts> prompts_; ///< Likewise.
    std::optional<AppCatalog> catalog_;
    Deadline catalogExpiry_{0s};
};

} // namespace tolvi
