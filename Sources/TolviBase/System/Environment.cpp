#include "TolviBase/System/Environment.h"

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

Path homeFolder() {
    if (const auto home = variable("HOME")) return *home;
    passwd entry{};
    passwd* found = nullptr;
    std::array<char, 4096> buffer{};
    getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found);
    return found ? found->pw_dir : "/";
}

std::optional<Path> privateFolder() {
    const auto runtime = variable("XDG_RUNTIME_DIR");
    const Path folder = runtime ? Path(*runtime) / "tolvi"
                                : Path(variable("TMPDIR").value_or("/tmp")) / ("tolvi-" + std::to_string(geteuid()));
    if (!Files::makePrivateFolder(folder)) return std::nullopt;
    return folder;
}

} // namespace tolvi::ThisProcess
