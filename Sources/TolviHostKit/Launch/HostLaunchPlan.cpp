#include "TolviHostKit/Launch/HostLaunchPlan.h"

#include "TolviBase/Values/Text.h"

namespace tolvi {
namespace {

constexpr int maxFoldersWalked = 8;
constexpr std::string_view serverName = "server.js";
constexpr std::string_view checkoutManifest = "native/mac/CMakeLists.txt";
constexpr std::string_view checkoutHelper = "native/mac/build/bin/TolviHelper";

std::string_view valueOf(const Environment& environment, std::string_view name) {
    const auto found = environment.find(name);
    return found == environment.end() ? std::string_view() : found->second;
}

/// The host starts in another folder, where a relative path would name something else.
Path anchored(const Path& path) {
    std::error_code error;
    const Path result = std::filesystem::absolute(path, error);
    return error ? path : result;
}

HostLaunchPlan planOf(HostLaunchPlan::Mode mode, Path node, Path server, Path helper, Environment environment) {
    environment["TOLVI_HELPER"] = helper;
    environment["NO_COLOR"] = "1";
    environment["FORCE_COLOR"] = "0";
    return {mode, std::move(node), std::move(server), std::move(helper), std::move(environment)};
}

std::optional<Path> checkoutAround(Path folder, const HostLaunchPlan::FileTest& fileExists) {
    for (int walked = 0; walked < maxFoldersWalked; ++walked, folder = folder.parent_path()) {
        if (fileExists(folder / serverName) && fileExists(folder / checkoutManifest)) return folder;
        if (folder.parent_path() == folder) break;
    }
    return std::nullopt;
}

} // namespace

std::optional<HostLaunchPlan> HostLaunchPlan::resolve(const Path& executable, const std::optional<Path>& resources,
                                                      const Environment& environment, const FileTest& fileExists) {
    if (const auto repo = valueOf(environment, "TOLVI_REPO"); !repo.empty()) {
        return development(anchored(repo), environment, fileExists);
    }
    const Path folder = executable.parent_path();
    if (resources) {
        const Path script = *resources / "host" / serverName;
        if (fileExists(script) && fileExists(folder / "node")) {
            return planOf(Mode::bundled, folder / "node", script, folder / "TolviHelper", environment);
        }
    }
    const auto checkout = checkoutAround(folder, fileExists);
    return checkout ? development(*checkout, environment, fileExists) : std::nullopt;
}

std::optional<HostLaunchPlan> HostLaunchPlan::development(const Path& repo, const Environment& environment,
                                                          const FileTest& fileExists) {
    if (!fileExists(repo / serverName)) return std::nullopt;
    const auto program = findNode(environment, fileExists);
    if (!program) return std::nullopt;
    const auto chosen = environment.find("TOLVI_HELPER");
    return planOf(Mode::development, *program, repo / serverName,
                  chosen == environment.end() ? repo / checkoutHelper : anchored(chosen->second), environment);
}

std::optional<Path> HostLaunchPlan::findNode(const Environment& environment, const FileTest& fileExists) {
    if (const auto chosen = valueOf(environment, "TOLVI_NODE"); !chosen.empty() && fileExists(chosen)) {
        return anchored(chosen);
    }
    auto folders = Text::split(valueOf(environment, "PATH"), ':');
    folders.insert(folders.end(), {"/opt/homebrew/bin", "/usr/local/bin"});
    for (const std::string_view folder : folders) {
        const Path candidate = Path(folder) / "node";
        if (!folder.empty() && fileExists(candidate)) return anchored(candidate);
    }
    return std::nullopt;
}

} // namespace tolvi
