#include "EndToEnd/Update/Releases.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Encoding.h"
#include "TolviBase/Values/PropertyList.h"

namespace tolvi::test {

void Releases::makeBundle(const Path& bundle, const std::string& version, Program program) const {
    const std::string info = Files::read(Paths::buildFolder() / "Tolvi.app/Contents/Info.plist").value();
    sandbox_.write(bundle / "Contents/Info.plist",
                   PropertyList::withValue(info, "CFBundleShortVersionString", version).value());
    const Path main = sandbox_.write(bundle / "Contents/MacOS/Tolvi", "#!/bin/sh\nexit 1\n", 0755);
    copy_file(Paths::fixture("KeyedBundleTool"), bundle / "Contents/MacOS/TolviBundleTool");
    if (program == Program::real) {
        copy_file(Paths::fixture("KeyedTolvi"), main, std::filesystem::copy_options::overwrite_existing);
        sandbox_.output({"cp", "-R", Paths::buildFolder() / "Tolvi.app/Contents/Resources", bundle / "Contents"});
    }
    sandbox_.output({"chmod", "-R", "go-w", bundle});
    seal(bundle);
}

void Releases::seal(const Path& bundle, const std::string& sealTeam, const Path& key) const {
    tool({"seal", key, sealTeam, bundle});
}

Path Releases::otherKey() const {
    Path key = sandbox_.path() / "other.key";
    if (!Files::exists(key)) tool({"keygen", key});
    return key;
}

Path Releases::stage(const Path& bundle) const {
    Path image = sandbox_.write("home/Library/Caches/Tolvi/Updates/Tolvi.dmg", "");
    tool({"pack", bundle, image});
    return image;
}

Json Releases::record(const Path& image, const std::string& version, const Path& key) const {
    const std::string sha256 = sandbox_.output({"sha256sum", image}).substr(0, 64);
    const Json entry = Json::object({{"url", "https://downloads.example/Tolvi.dmg"},
                                     {"bytes", file_size(image)},
                                     {"sha256", sha256},
                                     {"minOS", "3.0"}});
    const std::string manifest = Json::object({{"schema", 1},
                                               {"app", "tolvi-desktop"},
                                               {"channel", "stable"},
                                               {"version", version},
                                               {"released", "2026-01-31T09:00:00Z"},
                                               {"platforms", Json::object({{"macos", entry}})}})
                                     .text();
    return Json::object({{"platform", "macos"},
                         {"version", version},
                         {"file", image.native()},
                         {"bytes", file_size(image)},
                         {"sha256", sha256},
                         {"manifest", Base64::encode(asBytes(manifest))},
                         {"sig", tool({"sign", key, sandbox_.write("manifest.json", manifest)})},
                         {"channel", "stable"}});
}

std::string Releases::fingerprint(const Path& folder) const {
    return sandbox_.output(
        {"sh", "-c", R"(cd "$0" && find . -printf '%p %m\n' -type f -exec cksum {} \; | sort)", folder});
}

std::string Releases::tool(Words words) const {
    words.insert(words.begin(), Paths::fixture("KeyedBundleTool"));
    return sandbox_.output(words);
}

} // namespace tolvi::test
