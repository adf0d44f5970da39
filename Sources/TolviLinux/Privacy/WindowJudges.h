#pragma once

#include "TolviLinux/Apps/AppIdentities.h"
#include "TolviLinux/Privacy/BrowserPrivacy.h"
#include "TolviLinux/Privacy/PasswordPrompts.h"

namespace tolvi {

/// The one verdict on each window, from the judges that can tell: a browser of its private windows, any program of its
/// password prompts. Where they differ, the surer hides: a known secret over one not known, which over ordinary. Any
/// thread may call it.
class WindowJudges {
public:
    /// A judge that tells only through accessibility is waited for until `deadline`; without a deadline this never
    /// waits, and is safe inside a server grab too.
    Verdict verdict(const XWindow& window, const AppIdentity& identity, Deadline deadline = Deadline(0s));
    /// The same for many windows, in their order, asked together so that they are judged together.
    std::vector<Verdict> verdicts(std::span<const XWindow> windows, std::span<const AppIdentity> identities,
                                  Deadline deadline = Deadline(0s));
    /// Rises each time a judge has told a window's verdict.
    std::uint64_t learned();

private:
    /// A new window of a browser that tells it in the title is held back until the title has settled.
    Verdict browserVerdict(const XWindow& window, const AppIdentity& identity, Deadline deadline);
    BrowserPrivacy& browsers();
    PasswordPrompts& prompts();

    std::mutex mutex_;
    std::unique_ptr<BrowserPrivacy> browsers_; ///< Made when first needed: it has a thread.
    std::unique_ptr<PasswordPrompts> prompts_; ///< Likewise.
};

} // namespace tolvi
