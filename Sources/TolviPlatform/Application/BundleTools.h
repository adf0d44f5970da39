#pragma once

#include "TolviBase/System/Environment.h"
#include "TolviBase/Values/Arguments.h"

namespace tolvi {

/// The command lines with which an update is unpacked, checked and started. Any thread may call it.
class BundleTools {
public:
    virtual ~BundleTools() = default;

    /// Makes the image's content appear in a new folder below `mountRoot`. It prints a property list whose
    /// "system-entities" name that folder as their "mount-point".
    virtual Words attach(const Path& image, const Path& mountRoot) const = 0;
    virtual Words detach(const Path& mountPoint) const = 0;
    /// Followed by a source and a destination, it copies a bundle exactly.
    virtual Words copy() const = 0;

    /// Every check that this system can make of a bundle's signature. Each must succeed.
    virtual std::vector<Words> verifications(const Path& bundle) const = 0;
    /// Describes a bundle's signature on standard error, in the lines that `CodeSignature` reads.
    virtual Words signature(const Path& bundle) const = 0;
    /// How the first authority of a release's signature begins.
    virtual std::string releaseAuthority() const = 0;

    struct Release {
        std::string identifier;
        std::string version;
        std::string team;
    };
    /// For root, each followed by a bundle: they make it root's own and succeed only if it is this release.
    virtual std::vector<Words> adoptionByRoot(const Release& release) const = 0;

    /// Followed by a bundle, it starts the application as the present user, also when root runs it. It succeeds only
    /// once the application is up.
    virtual Words open(bool isRunByRoot) const = 0;

    /// Runs the command as root, after the administrator's prompt.
    virtual Words elevated(Words command) const = 0;
    virtual bool meansCancelled(int statusOfElevated) const = 0;

    /// Dotted numbers.
    virtual std::string systemVersion() const = 0;
};

} // namespace tolvi
