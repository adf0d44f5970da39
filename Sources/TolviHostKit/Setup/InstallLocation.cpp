#include "TolviHostKit/Setup/InstallLocation.h"

#include "TolviBase/System/Environment.h"
#include "TolviBase/Values/Text.h"

namespace tolvi {
namespace {

constexpr std::string_view relaunchScript = R"sh(pid="$1"; app="$2"
i=0
while kill -0 "$pid" 2>/dev/null && [ "$i" -lt 300 ]; do sleep 0.1; i=$((i+1)); done
kill -0 "$pid" 2>/dev/null && exit 1
sleep 0.3
{open} "$app")sh";

constexpr std::string_view moveScript = R"sh(pid="$1"; src="$2"; dst="$3"; trash="$4"
i=0
while kill -0 "$pid" 2>/dev/null && [ "$i" -lt 150 ]; do sleep 0.1; i=$((i+1)); done
if [ -e "$dst" ]; then
  mv "$dst" "$trash" || { {open} "$src"; exit 1; }
fi
if mv "$src" "$dst"; then {open} "$dst"; else {open} "$src"; exit 1; fi)sh";

} // namespace

Words AppRelaunch::arguments(std::int32_t pid, const std::string& app, std::string_view opener) {
    return {"-c", Text::replaced(relaunchScript, "{open}", opener), "tolvi-relaunch", std::to_string(pid), app};
}

InstallLocation::Info InstallLocation::classify(std::string_view bundlePath, const std::string& home,
                                                const std::string& applications) {
    if (bundlePath.ends_with('/')) bundlePath.remove_suffix(1);
    const Path path = bundlePath;
    const bool bundled = bundlePath.ends_with(".app");
    const bool translocated = Text::includes(bundlePath, "/AppTranslocation/");
    const bool isInFolder = path.parent_path() == applications || path.parent_path() == home + "/Applications";
    return {.path = path,
            .bundled = bundled,
            .inApplications = bundled && !translocated && isInFolder,
            .translocated = translocated,
            .destination = applications + "/" + (bundled ? path.filename().string() : "Tolvi.app")};
}

std::string InstallLocation::display(const std::string& path, const std::string& home) {
    return path.starts_with(home + "/") ? "~" + path.substr(home.size()) : path;
}

Words InstallLocation::relaunchArguments(std::int32_t pid, const std::string& source, const std::string& destination,
                                         const std::string& trash, std::string_view opener) {
    return {"-c", Text::replaced(moveScript, "{open}", opener), "tolvi-move", std::to_string(pid), source, destination,
            trash};
}

} // namespace tolvi
