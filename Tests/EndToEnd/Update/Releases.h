#pragma once

#include "Support/Sandbox.h"

namespace tolvi::test {

/// Makes releases with the tests' key.
class Releases {
public:
    static constexpr const char* team = "TESTTEAM01";

    explicit Releases(const Sandbox& sandbox) : sandbox_(sandbox) {}

    enum class Program { real, broken };
    /// A sealed bundle. A broken one is small, and its program fails at once.
    void makeBundle(const Path& bundle, const std::string& version, Program program = Program::real) const;
    void seal(const Path& bundle, const std::string& sealTeam = team, const Path& key = ownKey()) const;
    Path otherKey() const;

    /// Puts the bundle's image into the update folder.
    Path stage(const Path& bundle) const;
    /// The host's record of a staged image, with its signed manifest.
    Json record(const Path& image, const std::string& version, const Path& key = ownKey()) const;

    /// Every path below a folder, with its mode and checksum.
    std::string fingerprint(const Path& folder) const;

private:
    static Path ownKey() { return Paths::fixture("release.key"); }
    std::string tool(Words words) const;

    const Sandbox& sandbox_;
};

} // namespace tolvi::test
