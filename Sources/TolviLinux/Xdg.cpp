#include "TolviLinux/Xdg.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Text.h"

namespace tolvi::Xdg {
namespace {

Path home(const char* variable, std::string_view fallback) {
    const Path folder = ThisProcess::variable(variable).value_or("");
    return folder.is_absolute() ? folder : ThisProcess::homeFolder() / fallback;
}

std::vector<Path> withShared(Path own, const char* variable, const char* fallback) {
    std::vector<Path> folders{std::move(own)};
    const std::string list = ThisProcess::variable(variable).value_or(fallback);
    for (const std::string_view folder : Text::split(list, ':')) {
        if (folder.starts_with('/')) folders.emplace_back(folder);
    }
    return folders;
}

} // namespace

Path cacheHome() {
    return home("XDG_CACHE_HOME", ".cache");
}

Path configHome() {
    return home("XDG_CONFIG_HOME", ".config");
}

std::vector<Path> configFolders() {
    return withShared(configHome(), "XDG_CONFIG_DIRS", "/etc/xdg");
}

std::vector<Path> dataFolders() {
    return withShared(home("XDG_DATA_HOME", ".local/share"), "XDG_DATA_DIRS", "/usr/local/share:/usr/share");
}

Path userFolder(std::string_view name, std::string_view fallback) {
    constexpr std::string_view inHome = "$HOME/";
    const std::string start = "XDG_" + std::string(name) + "_DIR=\"";
    const std::string settings = Files::read(configHome() / "user-dirs.dirs").value_or("");
    for (const std::string_view line : Text::split(settings, '\n')) {
        if (!line.starts_with(start)) continue;
        const std::string_view value = line.substr(start.size(), line.rfind('"') - start.size());
        if (value.starts_with(inHome)) return ThisProcess::homeFolder() / value.substr(inHome.size());
        if (value.starts_with('/')) return value;
    }
    return ThisProcess::homeFolder() / fallback;
}

} // namespace tolvi::Xdg
