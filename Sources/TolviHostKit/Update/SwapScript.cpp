// The part of the install plan that outlives the application. Every value enters the script as one quoted word.

#include "TolviBase/Values/Text.h"
#include "TolviHostKit/Update/UpdateInstallPlan.h"

#include <fmt/format.h>

namespace tolvi {
namespace {

constexpr int pollsPerSecond = 5;

constexpr std::string_view header = R"sh(#!/bin/sh
# Tolvi {version}: replace the app once Tolvi.app (pid {pid}) has quit (UpdateInstallPlan).
set -u
APP={app}
NEW={incoming}
OLD={aside}
COPY={copy}
VERSION='{version}'
PID={pid}
open_app() {{ {open} "$1"; }}
n=0
while kill -0 "$PID" 2>/dev/null; do
  n=$((n + 1))
  if [ "$n" -gt {polls} ]; then rm -rf "$COPY"; exit 1; fi
  sleep 0.2
done
)sh";

// The user could change the copy after its first check, so root checks a copy of its own.
constexpr std::string_view staging = R"sh(STAGE={stage}
rm -rf "$STAGE"
if ! /bin/mkdir -m 0700 "$STAGE"; then rm -rf "$COPY"; open_app "$APP"; exit 1; fi
trap 'rm -rf "$STAGE"' EXIT
NEW="$STAGE/Tolvi.app"
if ! {copy} "$COPY" "$NEW"{checks}; then rm -rf "$COPY"; open_app "$APP"; exit 1; fi
rm -rf "$COPY"
rmdir {work} 2>/dev/null
)sh";

// Onto a folder that still exists, mv would move the old bundle inside it.
constexpr std::string_view swap = R"sh(rm -rf "$OLD"
if [ -e "$OLD" ] || ! mv "$APP" "$OLD"; then rm -rf "$NEW"; open_app "$APP"; exit 1; fi
if [ -e "$APP" ] || ! mv "$NEW" "$APP"; then
  [ -e "$APP" ] || mv "$OLD" "$APP"
  rm -rf "$NEW"
  open_app "$APP"
  exit 1
fi
if open_app "$APP"; then rm -rf "$OLD"; exit 0; fi
rm -rf "$APP"
if [ -e "$APP" ] || ! mv "$OLD" "$APP"; then open_app "$OLD"; exit 1; fi
open_app "$APP"
exit 1
)sh";

std::string shellQuote(const std::string& text) {
    return "'" + Text::replaced(text, "'", R"('\'')") + "'";
}

std::string shellWords(Words words) {
    for (std::string& word : words) word = shellQuote(word);
    return Text::joined(words, " ");
}

} // namespace

std::string UpdateInstallPlan::swapScript(const BundleTools& tools, const std::string& team, int pid, const Words& open,
                                          int wait) const {
    using fmt::arg;
    const std::string start = fmt::format(header, arg("version", version), arg("pid", pid), arg("app", shellQuote(app)),
                                          arg("incoming", shellQuote(incoming())), arg("aside", shellQuote(aside())),
                                          arg("copy", shellQuote(copy())), arg("open", shellWords(open)),
                                          arg("polls", std::max(wait, 1) * pollsPerSecond));
    return start + (admin ? stagingBlock(tools, team) : "") + std::string(swap);
}

std::string UpdateInstallPlan::stagingBlock(const BundleTools& tools, const std::string& team) const {
    std::string checks;
    for (const Words& check : tools.adoptionByRoot({std::string(bundleID), version, team})) {
        checks += " || ! " + shellWords(check) + R"( "$NEW")";
    }
    return fmt::format(staging, fmt::arg("stage", shellQuote(stage())), fmt::arg("copy", shellWords(tools.copy())),
                       fmt::arg("checks", checks), fmt::arg("work", shellQuote(work)));
}

Words UpdateInstallPlan::launcher(const BundleTools& tools, const std::string& script) const {
    const Words command{"/bin/sh", "-c",
                        "/bin/sh -c " + shellQuote(script) + " tolvi-update </dev/null >/dev/null 2>&1 &"};
    return admin ? tools.elevated(command) : command;
}

} // namespace tolvi
