#pragma once

#include "TolviHostKit/Update/UpdateManifest.h"
#include "TolviHostKit/Wire/HostRequest.h"

namespace tolvi::UpdateAPI {

std::optional<HostRequest> checkRequest(std::string_view endpoint, std::string_view ticket);
std::optional<HostRequest> installRequest(std::string_view endpoint, std::string_view ticket);
std::optional<HostRequest> stagedRequest(std::string_view endpoint, std::string_view ticket);
/// The code goes only with a failure.
std::optional<HostRequest> reportRequest(std::string_view endpoint, std::string_view version, bool ok,
                                         std::optional<std::string_view> code, std::string_view ticket);

/// What the host says that it has downloaded.
struct Staged {
    std::string version;
    Path file;
    std::int64_t bytes = 0;
    std::string sha256;
    std::string manifest; ///< Exactly as it was published.
    std::string sig;
    std::string channel;

    static std::optional<Staged> parse(std::string_view data);

    /// Whether the file is a disk image, and no link, directly in the update folder.
    bool isInStage(const Path& home) const;

    /// Throws `UpdateManifest::Failure`. `checked` is the copy of the image that will be used; it is hashed last.
    UpdateManifest verify(std::string_view announced, const std::optional<std::string>& installed,
                          std::string_view osVersion, const Path& checked, const ReleaseSetup& setup) const;
};

} // namespace tolvi::UpdateAPI
