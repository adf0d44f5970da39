// The files of other programs that the helper reads: property lists (bundles' Info.plist, the stored Dock and
// shortcuts) and the desktop entries of installed apps.

#include "FuzzInput.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/Values/PropertyList.h"
#include "TolviCore/Apps/DockPrefs.h"
#include "TolviLinux/Apps/DesktopEntry.h"

#include <algorithm>
#include <filesystem>

#include <unistd.h>

namespace tolvi::fuzz {
namespace {

Path workFolder() {
    static const Path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tolvi-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) broken();
        return Path(pattern);
    }();
    return folder;
}

/// A list that can be read can be changed.
void propertyList(ByteView bytes) {
    const auto value = PropertyList::parse(asText(bytes));
    if (!value) return;
    static_cast<void>(DockPrefsParser::parse(*value, "/home/a/Downloads"));
    if (const auto changed = PropertyList::withValue(asText(bytes), "autohide", true)) {
        expect(PropertyList::parse(*changed).value()["autohide"] == true);
    }
}

/// The document a command opens is one word, as it was given.
void desktopEntry(ByteView bytes) {
    const Path file = workFolder() / "org.example.App.desktop";
    expect(Files::write(file, asText(bytes)));
    const auto entry = DesktopEntry::read(file, "org.example.App");
    if (!entry) return;
    static_cast<void>(entry->appId());
    static_cast<void>(entry->plainProgram());
    const std::string document = "/home/a/My Notes %f.txt";
    const Command command = entry->command(document);
    if (!command.words.empty()) expect(std::ranges::count(command.words, document) >= 1);
}

} // namespace
} // namespace tolvi::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tolvi::fuzz;
    return serve(data, size, {propertyList, desktopEntry});
}
