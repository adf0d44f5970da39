// TolviBundleTool: makes releases, and unpacks, checks and starts them during an update.

#include "TolviBase/System/ChildProcess.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Encoding.h"
#include "TolviBase/Values/PropertyList.h"
#include "TolviBase/Values/Text.h"
#include "TolviLinux/Application/SingleInstance.h"
#include "TolviLinux/Bundle/DiskImage.h"
#include "TolviLinux/Bundle/Seal.h"
#include "TolviRelease/ReleaseSetup.h"

#include <fmt/core.h>

namespace tolvi {
namespace {

constexpr Seconds startTimeout = 60s;

Json infoOf(const Path& bundle) {
    return PropertyList::parse(Files::read(bundle / "Contents/Info.plist").value_or("")).value_or(nullptr);
}

std::optional<Seal> trustedSeal(const Path& bundle) {
    return Seal::verify(bundle, ReleaseSetup::ofThisBuild().trusted);
}

std::optional<Crypto::Key> readSeed(const Path& file) {
    return Crypto::key(Base64::decode(Text::trimmed(Files::read(file).value_or(""))).value_or(Bytes{}));
}

bool keygen(Arguments words) {
    const Crypto::Key seed = Crypto::randomKey();
    return !Files::exists(words[0]) && Files::write(words[0], Base64::encode(seed), 0600) &&
           writeLine(standardOutput, Base64::encode(Crypto::ed25519PublicKey(seed)));
}

bool seal(Arguments words) {
    const auto seed = readSeed(words[0]);
    const auto identifier = infoOf(words[2])["CFBundleIdentifier"].string();
    return seed && identifier && Seal::write(words[2], *identifier, words[1], *seed);
}

bool pack(Arguments words) {
    return DiskImage::pack(std::filesystem::canonical(words[0]), std::filesystem::absolute(words[1]));
}

bool sign(Arguments words) {
    const auto seed = readSeed(words[0]);
    const auto manifest = Files::read(words[1]);
    return seed && manifest &&
           writeLine(standardOutput, Base64::encode(Crypto::ed25519Sign(*seed, asBytes(*manifest))));
}

bool attach(Arguments words) {
    const Path mount = std::filesystem::absolute(words[1]) / "image";
    if (!create_directory(mount) || !DiskImage::unpack(words[0], mount)) return false;
    const Json entity = Json::object({{"mount-point", mount.native()}});
    return writeAll(standardOutput, PropertyList::xml(Json::object({{"system-entities", Json::Array{entity}}})));
}

bool verify(Arguments words) {
    return trustedSeal(words[0]).has_value();
}

bool describe(Arguments words) {
    const auto found = trustedSeal(words[0]);
    return found && writeLine(standardError,
                              fmt::format("Identifier={}\nTeamIdentifier={}\nAuthority={}{} ({})", found->identifier,
                                          found->team, Seal::authority, found->keyID, found->team));
}

bool require(Arguments words) {
    const auto found = trustedSeal(words[3]);
    const Json info = infoOf(words[3]);
    return found && found->identifier == words[0] && found->team == words[2] &&
           info["CFBundleIdentifier"] == words[0] && info["CFBundleShortVersionString"] == words[1];
}

bool open(Arguments words) {
    ChildProcess application({.words = {Path(words[0]) / "Contents/MacOS/Tolvi"}, .folder = "/", .ownSession = true});
    std::optional<ExitStatus> ended;
    const auto isDecided = [&] { return (ended = application.wait(Deadline(0s))) || SingleInstance::answers(); };
    if (!pollUntil(startTimeout, 50ms, isDecided)) return false;
    // It ends at once, and well, when the user has started the application already.
    if (ended) return ended->code == 0 && SingleInstance::answers();
    std::_Exit(0); // Leaves it running.
}

struct Action {
    std::string_view usage;
    bool (*run)(Arguments);
};

constexpr Action actions[] = {
    {"keygen <new-key-file>", keygen},
    {"seal <key-file> <team> <bundle>", seal},
    {"pack <bundle> <image>", pack},
    {"sign <key-file> <manifest>", sign},
    {"attach <image> <folder>", attach},
    {"verify <bundle>", verify},
    {"describe <bundle>", describe},
    {"require <identifier> <version> <team> <bundle>", require},
    {"open <bundle>", open},
};

} // namespace
} // namespace tolvi

int main(int argc, char** argv) try {
    using namespace tolvi;
    ignoreBrokenPipes();
    const Words words(argv + std::min(argc, 1), argv + argc);
    for (const Action& action : actions) {
        const auto form = Text::split(action.usage, ' ');
        if (words.size() != form.size() || words[0] != form[0]) continue;
        if (action.run(Arguments(words).subspan(1))) return 0;
        logLine(words[0] + " failed");
        return 1;
    }
    for (const Action& action : actions) logLine(fmt::format("usage: TolviBundleTool {}", action.usage));
    return 2;
} catch (const std::exception& error) {
    tolvi::logLine(error.what());
    return 1;
}
