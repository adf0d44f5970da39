#include "TolviLinux/Bundle/LinuxBundleTools.h"

#include "TolviBase/System/ChildProcess.h"
#include "TolviLinux/Bundle/Seal.h"

#include <algorithm>
#include <array>

#include <sys/utsname.h>
#include <unistd.h>

namespace tolvi {
namespace {

/// What leads a program to the user's desktop. Nothing else is passed on, since a command line is public.
bool describesDesktop(std::string_view variable) {
    constexpr std::array prefixes{"DBUS_",        "DISPLAY", "HOME",  "LANG",   "LC_",  "LOGNAME",    "PATH",
                                  "PULSE_SERVER", "QT_",     "SHELL", "TOLVI_", "USER", "XAUTHORITY", "XDG_"};
    return std::ranges::any_of(prefixes, [&](const char* prefix) { return variable.starts_with(prefix); });
}

} // namespace

std::string LinuxBundleTools::releaseAuthority() const {
    return std::string(Seal::authority);
}

std::vector<Words> LinuxBundleTools::adoptionByRoot(const Release& release) const {
    // Root must not run a tool that a user could have replaced, nor one whose bundle a user could move aside and
    // put another in its place: every folder above it must be root's, and closed to others unless it is sticky.
    // The last folder checked is root's copy.
    constexpr const char* isRootsOwn =
        R"sh([ -z "$(find "$0" ! -uid 0 -o ! -type l -perm /022 2>&1;)sh"
        R"sh( find "$@" -maxdepth 0 ! \( -uid 0 \( ! -perm /022 -o -perm -1000 \) \) 2>&1)" ])sh";
    const Path installed = tool_.parent_path().parent_path().parent_path();
    Words check{"/bin/sh", "-c", isRootsOwn, installed};
    for (Path folder = installed.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        check.push_back(folder);
        if (folder == folder.root_path()) break;
    }
    return {{"/bin/chown", "-Rh", "0:0"}, check, {tool_, "require", release.identifier, release.version, release.team}};
}

Words LinuxBundleTools::open(bool isRunByRoot) const {
    Words words;
    if (isRunByRoot) {
        words = {"/usr/bin/setpriv",       "--reuid",       std::to_string(getuid()), "--regid",
                 std::to_string(getgid()), "--init-groups", "/usr/bin/env",           "-i"};
        for (const auto& [name, value] : ThisProcess::environment()) {
            if (describesDesktop(name)) words.push_back(std::string(name).append("=").append(value));
        }
    }
    // The tool of the bundle to open: the others move during a swap.
    words.insert(words.end(), {"/bin/sh", "-c", R"(exec "$0/Contents/MacOS/TolviBundleTool" open "$0")"});
    return words;
}

Words LinuxBundleTools::elevated(Words command) const {
    command.insert(command.begin(), findProgram("pkexec").value_or("/usr/bin/pkexec"));
    return command;
}

std::string LinuxBundleTools::systemVersion() const {
    utsname system{};
    uname(&system);
    const std::string_view release = system.release;
    return std::string(release.substr(0, release.find_first_not_of("0123456789.")));
}

} // namespace tolvi
