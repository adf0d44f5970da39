#pragma once

#include "TolviBase/System/Environment.h"
#include "TolviBase/Values/Json.h"
#include "TolviRelease/ReleaseSetup.h"

namespace tolvi {

/// The signed description of a release. The host downloads it, and nothing of it is trusted before `verify`. Every
/// check throws `Failure`.
struct UpdateManifest {
    static constexpr std::size_t maxBytes = 65536;
    static constexpr std::size_t notesMax = 4000; ///< UTF-16 units.
    static constexpr std::int64_t fileMaxBytes = 1 << 30;

    struct File {
        std::string url;
        std::int64_t bytes = 0;
        std::string sha256;
        std::optional<std::string> minOS;
        std::optional<std::string> arch; ///< Of the Linux entries.
    };

    class Failure : public std::runtime_error {
    public:
        enum Kind {
            badManifest,
            noKeys,
            badSignature,
            badSchema,
            badChannel,
            badVersion,
            badURL,
            fileMismatch,
            notNewer,
            noMacEntry,
            minHostBlocked,
            osTooOld,
        };

        explicit Failure(Kind failure);
        /// A `badManifest` that names the rule.
        explicit Failure(const std::string& rule);

        Kind kind;
    };

    std::string channel;
    std::string version;
    std::string released;
    std::map<std::string, std::string> notes; ///< By language.
    std::optional<std::string> minHost;       ///< The lowest version that may update to this one.
    std::optional<File> macos;
    std::optional<File> windows;
    std::optional<File> linuxAppImage;
    std::optional<File> linuxDeb;

    static bool isChannel(std::string_view name);
    /// A number without a fraction that JavaScript holds exactly.
    static std::optional<std::int64_t> integer(const Json& value);

    struct Verified;
    /// The signature is checked over the raw bytes, before they are parsed.
    static Verified verify(std::string_view data, std::string_view signature, std::string_view channel,
                           const ReleaseSetup& setup);
    static UpdateManifest parse(std::string_view data, std::string_view channel, std::string_view downloadHost);

    /// The entry of the application bundle.
    const File& macEntry() const;
    void checkNewer(const std::optional<std::string>& installed) const;
    void checkRequirements(const std::optional<std::string>& installed, const File& entry,
                           std::string_view osVersion) const;
    /// Follows no link.
    static void checkFile(const Path& file, const File& entry);
};

struct UpdateManifest::Verified {
    UpdateManifest manifest;
    std::string keyID;
};

} // namespace tolvi
