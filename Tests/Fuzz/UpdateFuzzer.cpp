// What an update brings: the manifest, the host's record of what it staged, the archive that stands for the disk
// image, and the seal of the bundle inside it.

#include "FuzzInput.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Encoding.h"
#include "TolviHostKit/Update/UpdateAPI.h"
#include "TolviHostKit/Update/UpdateManifest.h"
#include "TolviLinux/Bundle/DiskImage.h"
#include "TolviLinux/Bundle/Seal.h"

#include <filesystem>

#include <unistd.h>

namespace tolvi::fuzz {
namespace {

void manifest(ByteView bytes) {
    const std::string_view data = asText(bytes);
    try {
        static_cast<void>(UpdateManifest::parse(data, "stable", "downloads.example.org"));
    } catch (const UpdateManifest::Failure&) {
    }
    // A build that trusts no key accepts nothing.
    try {
        static_cast<void>(UpdateManifest::verify(data, "", "stable", ReleaseSetup{}));
        broken();
    } catch (const UpdateManifest::Failure&) {
    }
}

void stagedRecord(ByteView bytes) {
    if (const auto staged = UpdateAPI::Staged::parse(asText(bytes))) static_cast<void>(staged->isInStage("/home/a"));
}

/// A bundle sealed by a key of the fuzzer's own; its seal is what the input replaces. The seed corpus holds the seal
/// that this key made, so the whole road of a good seal is walked.
void seal(ByteView bytes) {
    static const Crypto::Key seed = [] {
        Crypto::Key key{};
        key.fill(7);
        return key;
    }();
    static const UpdateKeys trusted{{"fuzz", Base64::encode(Crypto::ed25519PublicKey(seed))}};
    static const Path bundle = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tolvi-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) broken();
        const Path folder = Path(pattern) / "Tolvi.app";
        std::filesystem::create_directories(folder / "Contents/MacOS");
        expect(Files::write(folder / "Contents/Info.plist", "<plist><dict/></plist>"));
        expect(Files::write(folder / "Contents/MacOS/Tolvi", "#!/bin/sh\n", 0755));
        std::filesystem::create_symlink("MacOS/Tolvi", folder / "Contents/Link");
        // The modes are signed, so they must not depend on the umask.
        for (const Path& path : {folder, folder / "Contents", folder / "Contents/MacOS"}) {
            std::filesystem::permissions(path, std::filesystem::perms(0755));
        }
        std::filesystem::permissions(folder / "Contents/Info.plist", std::filesystem::perms(0644));
        expect(Seal::write(folder, "io.tolvi.host", "TEAM", seed));
        return folder;
    }();
    static const std::string good = Files::read(bundle / "Contents/Seal").value();
    expect(Files::write(bundle / "Contents/Seal", asText(bytes), 0644));
    const auto verified = Seal::verify(bundle, trusted);
    // Only the signature's own bytes are signed, so a seal that passes names what the good one names.
    if (verified) {
        const Json fields = Json::parse(good).value();
        expect(verified->keyID == "fuzz" && fields["identifier"] == verified->identifier &&
               fields["team"] == verified->team);
    }
}

/// An archive unpacks into its folder, or fails, and never reaches beside it.
void archive(ByteView bytes) {
    static const Path work = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tolvi-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) broken();
        return Path(pattern);
    }();
    const Path image = work / "image.tar";
    const Path folder = work / "unpacked";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    expect(Files::write(image, asText(bytes)));

    static const Path start = std::filesystem::current_path();
    static_cast<void>(DiskImage::unpack(image, folder));
    std::filesystem::current_path(start);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(work)) ++entries;
    expect(entries == 2);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace tolvi::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tolvi::fuzz;
    return serve(data, size, {manifest, stagedRecord, archive, seal});
}
