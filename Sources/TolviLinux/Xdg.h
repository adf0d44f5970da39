#pragma once

#include "TolviBase/System/Environment.h"

#include <vector>

/// The XDG base folders. Lists begin with the user's own, which overrides the others.
namespace tolvi::Xdg {

Path cacheHome();
Path configHome();
std::vector<Path> configFolders();
std::vector<Path> dataFolders();

/// For a name such as "DOWNLOAD", by user-dirs.dirs; else `fallback` in the home folder.
Path userFolder(std::string_view name, std::string_view fallback);

} // namespace tolvi::Xdg
