// What an update brings: the manifest, the host's record of what it staged, and the archive that stands for the disk
// image.

#include "FuzzInput.h"
#include "TolviBase/System/Files.h"
#include "TolviHostKit/Update/UpdateAPI.h"
#include "TolviHostKit/Update/UpdateManifest.h"
#include "TolviLinux/Bundle/DiskImage.h"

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
    return serve(data, size, {manifest, stagedRecord, archive});
}
