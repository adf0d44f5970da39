#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace tolvi {

using Path = std::filesystem::path;
using Environment = std::map<std::string, std::string, std::less<>>;

/// What this process knows about itself and its user.
namespace ThisProcess {

Environment environment();
/// An empty variable counts as unset.
std::optional<std::string> variable(const char* name);

/// With links resolved, so it lies inside the bundle.
Path executable();
int id();
/// The process id of the parent, which changes to another's once the parent has died.
int parent();
Path homeFolder();

/// The user's own folder, mode 0700, for locks, sockets and tickets; made on first use. In XDG_RUNTIME_DIR, nothing
/// when that name is taken by a link, or by a folder that another user owns or can enter. Without it, in TMPDIR or
/// /tmp, where another user may have taken the name first, the first of "tolvi-<uid>", "tolvi-<uid>.1" ...
/// "tolvi-<uid>.15" that is this user's or free, which the process that makes another than the first says on standard
/// error.
std::optional<Path> privateFolder();

} // namespace ThisProcess
} // namespace tolvi
