#include "TolviHostKit/Update/UpdateAPI.h"

#include "TolviBase/Values/Encoding.h"
#include "TolviBase/Values/Text.h"
#include "TolviHostKit/Update/SemVer.h"
#include "TolviHostKit/Wire/HostCall.h"
#include "TolviHostKit/Wire/WireText.h"

namespace tolvi::UpdateAPI {

std::optional<HostRequest> checkRequest(std::string_view endpoint, std::string_view ticket) {
    return HostCall::post(endpoint, "/api/update/check", Json::object(), ticket);
}

std::optional<HostRequest> installRequest(std::string_view endpoint, std::string_view ticket) {
    return HostCall::post(endpoint, "/api/update/install", Json::object(), ticket);
}

std::optional<HostRequest> stagedRequest(std::string_view endpoint, std::string_view ticket) {
    return HostCall::get(endpoint, "/api/update/staged", ticket);
}

std::optional<HostRequest> reportRequest(std::string_view endpoint, std::string_view version, bool ok,
                                         std::optional<std::string_view> code, std::string_view ticket) {
    const Json body = Json::object({{"version", version}, {"ok", ok}, {"code", ok ? std::nullopt : code}});
    return HostCall::post(endpoint, "/api/update/report", body, ticket);
}

std::optional<Staged> Staged::parse(std::string_view data) {
    constexpr std::size_t maxSignatureBytes = 200;
    const Json fields = Json::parse(data).value_or(nullptr);
    const auto version = WireText::matching(fields["version"], SemVer::parse);
    const auto file = WireText::matching(
        fields["file"], [](std::string_view path) { return path.starts_with('/') && !contains(path, '\0'); });
    const auto bytes = UpdateManifest::integer(fields["bytes"]);
    const auto sha256 = fields["sha256"].string();
    const auto encoded = fields["manifest"].string();
    const auto manifest = encoded ? Base64::decode(*encoded) : std::nullopt;
    const auto sig = fields["sig"].string();
    const auto channel = WireText::matching(fields["channel"], UpdateManifest::isChannel);
    if (fields["platform"] != "macos" || !version || !file || !bytes || !sha256 || !manifest || !sig || !channel)
        return std::nullopt;
    if (manifest->size() > UpdateManifest::maxBytes || sig->size() > maxSignatureBytes) return std::nullopt;
    return Staged{*version, *file, *bytes, *sha256, std::string(asText(*manifest)), *sig, *channel};
}

bool Staged::isInStage(const Path& home) const {
    std::error_code ignored;
    return file.extension() == ".dmg" && !Text::includes(file.native(), "/../") &&
           equivalent(file.parent_path(), home / "Library/Caches/Tolvi/Updates", ignored) &&
           is_regular_file(symlink_status(file, ignored));
}

UpdateManifest Staged::verify(std::string_view announced, const std::optional<std::string>& installed,
                              std::string_view osVersion, const Path& checked, const ReleaseSetup& setup) const {
    using Failure = UpdateManifest::Failure;
    UpdateManifest release = UpdateManifest::verify(manifest, sig, channel, setup).manifest;
    if (release.version != version || version != announced) throw Failure(Failure::badVersion);
    const UpdateManifest::File& entry = release.macEntry();
    if (entry.bytes != bytes || entry.sha256 != sha256) throw Failure(Failure::fileMismatch);
    release.checkNewer(installed);
    release.checkRequirements(installed, entry, osVersion);
    UpdateManifest::checkFile(checked, entry);
    return release;
}

} // namespace tolvi::UpdateAPI
