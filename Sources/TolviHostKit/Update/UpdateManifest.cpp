#include "TolviHostKit/Update/UpdateManifest.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Encoding.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Text.h"
#include "TolviHostKit/Update/SemVer.h"
#include "TolviHostKit/Wire/WireText.h"

#include <array>

namespace tolvi {
namespace {

using Failure = UpdateManifest::Failure;

constexpr std::array failureNames{"badManifest", "noKeys",     "badSignature",   "badSchema",
                                  "badChannel",  "badVersion", "badURL",         "fileMismatch",
                                  "notNewer",    "noMacEntry", "minHostBlocked", "osTooOld"};

template <class Reason>
void expect(bool holds, const Reason& reason) {
    if (!holds) throw Failure(reason);
}

bool isVersion(std::string_view text) {
    return SemVer::parse(text).has_value();
}

/// "0" in the pattern stands for any digit.
bool hasShape(std::string_view text, std::string_view pattern) {
    return std::ranges::equal(text, pattern,
                              [](char c, char wanted) { return wanted == '0' ? Ascii::isDigit(c) : c == wanted; });
}

/// RFC 3339, with an upper-case "T" and "Z".
bool isDate(std::string_view text) {
    constexpr std::size_t maxLength = 40;
    constexpr std::string_view dateAndTime = "0000-00-00T00:00:00";
    if (text.size() > maxLength || !hasShape(text.substr(0, dateAndTime.size()), dateAndTime)) return false;
    const auto field = [&](std::size_t at, std::size_t length = 2) {
        return parseDigits<int>(text.substr(at, length)).value_or(0);
    };
    const auto day = std::chrono::year(field(0, 4)) / field(5) / field(8);
    if (!day.ok() || field(11) > 23 || field(14) > 59 || field(17) > 60) return false;

    std::size_t zone = dateAndTime.size();
    if (text.substr(zone).starts_with('.')) {
        zone = text.find_first_not_of("0123456789", zone + 1);
        if (zone == dateAndTime.size() + 1 || zone == std::string_view::npos) return false;
    }
    if (text.substr(zone) == "Z") return true;
    return (hasShape(text.substr(zone), "+00:00") || hasShape(text.substr(zone), "-00:00")) && field(zone + 1) <= 23 &&
           field(zone + 4) <= 59;
}

bool isDottedNumber(std::string_view text) {
    const auto numbers = Text::split(text, '.');
    return numbers.size() <= 3 && numbers[0].size() <= 3 && std::ranges::all_of(numbers, [](std::string_view number) {
               return WireText::isRun(number, 1, 6, Ascii::isDigit);
           });
}

/// So few characters are allowed that there is no room for a port, a user, a query or an escape.
bool urlAllowed(std::string_view url, std::string_view downloadHost) {
    constexpr std::size_t maxLength = 512;
    const std::string origin = "https://" + std::string(downloadHost) + "/";
    if (url.size() > maxLength || !url.starts_with(origin)) return false;
    const std::string_view path = url.substr(origin.size());
    const auto isPlain = [](char c) {
        return Ascii::isAlphanumeric(c) || c == '.' || c == '_' || c == '/' || c == '-';
    };
    return WireText::isRun(path, 1, maxLength, isPlain) && !Text::includes(path, "..") &&
           !contains(Text::split(path, '/'), ".");
}

bool osAtLeast(std::string_view running, std::string_view needed) {
    const auto numbersOf = [](std::string_view text) {
        std::vector<std::int64_t> numbers;
        for (const std::string_view piece : Text::split(text, '.')) {
            if (!piece.empty()) numbers.push_back(parseInteger<std::int64_t>(piece).value_or(0));
        }
        while (!numbers.empty() && numbers.back() == 0) numbers.pop_back();
        return numbers;
    };
    return numbersOf(running) >= numbersOf(needed);
}

/// Nothing when the key is absent; a present one, null included, must be a text that passes.
template <class Test>
std::optional<std::string> optionalText(const Json& fields, std::string_view key, Test passes,
                                        const std::string& rule) {
    auto text = WireText::matching(fields[key], passes);
    expect(text || !fields.has(key), rule);
    return text;
}

std::map<std::string, std::string> notesOf(const Json& fields) {
    std::map<std::string, std::string> notes;
    if (!fields.has("notes")) return notes;
    expect(fields["notes"].fields(), "notes must be an object");
    for (const auto& [language, value] : *fields["notes"].fields()) {
        const auto note = value.string();
        expect(note && Text::utf16Length(*note) <= UpdateManifest::notesMax, "notes." + language + " must be text");
        if (isOneOf(language, {"en", "es", "pt", "fr", "de", "it", "ja", "zh", "ko", "ar", "ru"}))
            notes[language] = *note;
    }
    return notes;
}

std::optional<UpdateManifest::File> fileOf(const Json& parent, const std::string& parentName, const std::string& key,
                                           std::string_view downloadHost) {
    if (!parent.has(key)) return std::nullopt;
    const Json& entry = parent[key];
    const std::string where = parentName + "." + key;
    expect(entry.fields(), where + " must be an object");

    UpdateManifest::File file{.url = entry["url"].string().value_or(""),
                              .bytes = UpdateManifest::integer(entry["bytes"]).value_or(0),
                              .sha256 = entry["sha256"].string().value_or("")};
    expect(urlAllowed(file.url, downloadHost), Failure::badURL);
    expect(file.bytes >= 1 && file.bytes <= UpdateManifest::fileMaxBytes, where + ".bytes is out of range");
    expect(WireText::isRun(file.sha256, 64, 64, Ascii::isLowerHex), where + ".sha256 must be 64 lowercase hex");
    file.minOS = optionalText(entry, "minOS", isDottedNumber, where + ".minOS must be a dotted number");
    if (parentName == "platforms.linux") {
        const auto isArch = [](std::string_view name) { return isOneOf(name, {"x64", "arm64"}); };
        file.arch = optionalText(entry, "arch", isArch, where + ".arch must be x64 or arm64").value_or("x64");
    }
    return file;
}

} // namespace

Failure::Failure(Kind failure) : std::runtime_error(failureNames.at(failure)), kind(failure) {}

Failure::Failure(const std::string& rule)
    : std::runtime_error("badManifest(" + Json(rule).text(Json::Slashes::plain) + ")"), kind(badManifest) {}

bool UpdateManifest::isChannel(std::string_view name) {
    return isOneOf(name, {"stable", "preview"});
}

std::optional<std::int64_t> UpdateManifest::integer(const Json& value) {
    constexpr std::int64_t limit = (std::int64_t{1} << 53) - 1;
    const auto number = value.wholeNumber();
    return number >= -limit && number <= limit ? number : std::nullopt;
}

UpdateManifest::Verified UpdateManifest::verify(std::string_view data, std::string_view signature,
                                                std::string_view channel, const ReleaseSetup& setup) {
    expect(!setup.trusted.empty(), Failure::noKeys);
    expect(data.size() <= maxBytes, "manifest is too large");
    const auto keyID = signer(asBytes(data), signature, setup.trusted);
    expect(keyID.has_value(), Failure::badSignature);
    return {parse(data, channel, setup.downloadHost), *keyID};
}

UpdateManifest UpdateManifest::parse(std::string_view data, std::string_view channel, std::string_view downloadHost) {
    expect(data.size() <= maxBytes, "manifest is too large");
    const Json fields = Json::parse(data).value_or(nullptr);
    expect(fields.fields(), "manifest must be a JSON object");
    expect(integer(fields["schema"]) == 1, Failure::badSchema);
    expect(fields["app"] == "tolvi-desktop", "not a Tolvi desktop manifest");
    expect(isChannel(channel) && fields["channel"] == channel, Failure::badChannel);

    UpdateManifest manifest{.channel = std::string(channel),
                            .version = fields["version"].string().value_or(""),
                            .released = fields["released"].string().value_or("")};
    expect(isVersion(manifest.version), Failure::badVersion);
    expect(isDate(manifest.released), "released must be a date");
    manifest.notes = notesOf(fields);
    manifest.minHost = optionalText(fields, "minHost", isVersion, "minHost is not semver");

    const Json& platforms = fields["platforms"];
    expect(platforms.fields(), "platforms must be an object");
    manifest.macos = fileOf(platforms, "platforms", "macos", downloadHost);
    manifest.windows = fileOf(platforms, "platforms", "windows", downloadHost);
    expect(!platforms.has("linux") || platforms["linux"].fields(), "platforms.linux must be an object");
    manifest.linuxAppImage = fileOf(platforms["linux"], "platforms.linux", "appimage", downloadHost);
    manifest.linuxDeb = fileOf(platforms["linux"], "platforms.linux", "deb", downloadHost);
    return manifest;
}

const UpdateManifest::File& UpdateManifest::macEntry() const {
    expect(macos.has_value(), Failure::noMacEntry);
    return *macos;
}

void UpdateManifest::checkNewer(const std::optional<std::string>& installed) const {
    const auto offered = SemVer::parse(version);
    const auto present = SemVer::parse(installed.value_or(""));
    expect(offered && present && *offered > *present, Failure::notNewer);
}

void UpdateManifest::checkRequirements(const std::optional<std::string>& installed, const File& entry,
                                       std::string_view osVersion) const {
    const auto lowest = SemVer::parse(minHost.value_or(""));
    const auto present = SemVer::parse(installed.value_or(""));
    expect(!lowest || (present && *present >= *lowest), Failure::minHostBlocked);
    expect(!entry.minOS || osAtLeast(osVersion, *entry.minOS), Failure::osTooOld);
}

void UpdateManifest::checkFile(const Path& file, const File& entry) {
    const auto digest = Files::sha256(file, entry.bytes);
    expect(digest && Hex::encode(*digest) == entry.sha256, Failure::fileMismatch);
}

} // namespace tolvi
