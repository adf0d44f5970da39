#include "TolviBase/System/Environment.h"

#include "TolviBase/System/FileDescriptor.h"
#include "TolviBase/System/Files.h"

#include <array>
#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

namespace tolvi::ThisProcess {

Environment environment() {
    Environment result;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text = *entry;
        const std::size_t equals = text.find('=');
        if (equals != std::string_view::npos) result.emplace(text.substr(0, equals), text.substr(equals + 1));
    }
    return result;
}

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return value;
}

Path executable() {
    // Read once: after an update has replaced the file, the link no longer names it.
    static const Path path = std::filesystem::read_symlink("/proc/self/exe");
    return path;
}

int id() {
    return getpid();
}

int parent() {
    return getppid();
}

Path homeFolder() {
    if (const auto home = variable("HOME")) return *home;
    passwd entry{};
    passwd* found = nullptr;
    std::array<char, 4096> buffer{};
    getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found);
    return found ? found->pw_dir : "/";
}

std::optional<Path> privateFolder() {
    if (const auto runtime = variable("XDG_RUNTIME_DIR")) {
        const Path folder = Path(*runtime) / "tolvi";
        if (!Files::makePrivateFolder(folder)) return std::nullopt;
        return folder;
    }
    // In a folder that all users share, any of whom may have made our name first. Every process of this user goes
    // through the same names, and takes the first that is already ours, or else makes the first that is free; so they
    // agree, and a name taken later changes nothing.
    constexpr int names = 16;
    const Path shared = variable("TMPDIR").value_or("/tmp");
    const std::string base = "tolvi-" + std::to_string(geteuid());
    const auto name = [&](int i) { return shared / (i == 0 ? base : base + "." + std::to_string(i)); };
    for (int i = 0; i < names; ++i) {
        if (Files::isPrivateFolder(name(i))) return name(i);
    }
    for (int i = 0; i < names; ++i) {
        if (!Files::makePrivateFolder(name(i))) continue;
        if (i > 0)
            logLine("Tolvi: " + name(0).string() + " is not this user's; using " + name(i).string() + " instead");
        return name(i);
    }
    logLine("Tolvi: every name for a private folder in " + shared.string() + " is taken");
    return std::nullopt;
}

} // namespace tolvi::ThisProcess
