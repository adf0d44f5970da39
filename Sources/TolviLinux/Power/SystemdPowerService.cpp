#include "TolviLinux/Power/SystemdPowerService.h"

#include "TolviBase/System/ChildProcess.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/System/UnixSocket.h"
#include "TolviBase/Values/Text.h"
#include "TolviLinux/SystemRoot.h"

#include <algorithm>

#include <fmt/core.h>
#include <sys/stat.h>
#include <systemd/sd-daemon.h>
#include <unistd.h>

namespace tolvi {
namespace {

constexpr Seconds managerTimeout = 25s;

BusObject serviceManager() {
    return {"org.freedesktop.systemd1", "/org/freedesktop/systemd1", "org.freedesktop.systemd1.Manager"};
}

Path socketPath() {
    return systemRoot() / "run" / powerDaemonService;
}

std::string unitName(std::string_view kind) {
    return fmt::format("{}.{}", powerDaemonService, kind);
}

Path unitPath(std::string_view kind) {
    return systemRoot() / "etc/systemd/system" / unitName(kind);
}

Path besideUs(const char* program) {
    return ThisProcess::executable().parent_path() / program;
}

/// Whoever can replace a program that root runs, or a folder above it, is root.
bool isOnlyRootsToChange(const Path& program) {
    if (std::ranges::any_of(program.native(), Ascii::isControl)) return false;
    for (Path path = program; path != systemRoot() && path != path.root_path(); path = path.parent_path()) {
        struct stat facts {};
        if (lstat(path.c_str(), &facts) != 0 || facts.st_uid != 0 || (facts.st_mode & (S_IWGRP | S_IWOTH)))
            return false;
    }
    return true;
}

std::string quotedForUnit(std::string text) {
    for (const auto& [special, escaped] : {std::pair{"\\", "\\\\"}, {"\"", "\\\""}, {"%", "%%"}}) {
        text = Text::replaced(text, special, escaped);
    }
    return '"' + text + '"';
}

std::string socketUnit() {
    return fmt::format("[Unit]\nDescription=Tolvi power daemon socket\n\n"
                       "[Socket]\nListenStream={}\nSocketMode=0666\n\n"
                       "[Install]\nWantedBy=sockets.target\n",
                       socketPath().native());
}

std::string serviceUnit(const Path& daemon) {
    return fmt::format("[Unit]\nDescription=Tolvi power daemon\n\n"
                       "[Service]\nExecStart={}\nNoNewPrivileges=yes\nRestrictAddressFamilies=AF_UNIX\n",
                       quotedForUnit(daemon));
}

PowerService::Change repeatAsRoot(const char* action) {
    constexpr int cancelled = 126;
    constexpr int refused = 127;
    const auto result =
        ChildProcess::run({{"pkexec", ThisProcess::executable(), "power-daemon", action}}, Deadline::never());
    if (!result || result->status == cancelled || result->status == refused) return PowerService::Change::notAuthorized;
    return result->status == 0 ? PowerService::Change::done : PowerService::Change::failed;
}

} // namespace

bool SystemdPowerServiceHost::claim() {
    // The lock lies in a folder that only root can write, beside the socket: one started by systemd does not bind
    // the socket's name, and a second daemon of either kind would undo the first one's hold as left behind.
    lock_ = FileLock::take(Path(socketPath()).concat(".lock"));
    return lock_ && (sd_listen_fds(false) == 1 || !UnixSocket::hasServer(socketPath()));
}

FileDescriptor SystemdPowerServiceHost::listen() {
    if (sd_listen_fds(true) == 1) return FileDescriptor(SD_LISTEN_FDS_START);
    // Started by hand. Anyone may connect: it is the peer check that admits.
    FileDescriptor listener = UnixSocket::listen(socketPath());
    if (listener && chmod(socketPath().c_str(), 0666) != 0) return {};
    return listener;
}

std::optional<std::uint32_t> SystemdPowerServiceHost::trustedCaller(int connection) {
    const auto peer = UnixSocket::peer(connection);
    const auto isRunning = [&](const char* program) {
        std::error_code ignored;
        return std::filesystem::equivalent(fmt::format("/proc/{}/exe", peer->pid), besideUs(program), ignored);
    };
    if (!peer || !(isRunning("TolviHelper") || isRunning("Tolvi"))) return std::nullopt;
    return peer->user;
}

Path SystemdPowerServiceHost::recordFolder() {
    return systemRoot() / "var/db/tolvi";
}

FileDescriptor SystemdPowerService::connect() {
    FileDescriptor socket = UnixSocket::connect(socketPath());
    const auto peer = UnixSocket::peer(socket.get());
    return peer && peer->user == 0 ? std::move(socket) : FileDescriptor();
}

PowerService::Registration SystemdPowerService::registration() {
    if (system_.property(serviceManager(), "Version").isNull()) return Registration::noServiceManager;
    const Json state = system_.call(serviceManager(), "GetUnitFileState", "s", {unitName("socket")}).value();
    return state == "enabled" ? Registration::enabled : Registration::notRegistered;
}

PowerService::Change SystemdPowerService::setRegistered(bool isRegistered) {
    const Path daemon = besideUs("TolviPowerDaemon");
    if (isRegistered && !isOnlyRootsToChange(daemon)) return Change::unsafeLocation;
    if (geteuid() == 0) return (isRegistered ? install(daemon) : uninstall()) ? Change::done : Change::failed;

    if (!isOnlyRootsToChange(ThisProcess::executable())) return Change::unsafeLocation;
    const Change change = repeatAsRoot(isRegistered ? "register" : "unregister");
    // The verb ends with 0 whatever came of it.
    const bool isAsAsked = (registration() == Registration::enabled) == isRegistered;
    return change == Change::done && !isAsAsked ? Change::failed : change;
}

bool SystemdPowerService::install(const Path& daemon) {
    return Files::write(unitPath("socket"), socketUnit()) && Files::write(unitPath("service"), serviceUnit(daemon)) &&
           manage("EnableUnitFiles", "asbb", {Words{unitName("socket")}, false, true}) && manage("Reload") &&
           manage("StartUnit", "ss", {unitName("socket"), "replace"});
}

bool SystemdPowerService::uninstall() {
    if (!Files::exists(unitPath("socket"))) return true;
    for (const char* kind : {"socket", "service"}) manage("StopUnit", "ss", {unitName(kind), "replace"});
    if (!manage("DisableUnitFiles", "asb", {Words{unitName("socket")}, false})) return false;
    unlink(unitPath("service").c_str());
    return unlink(unitPath("socket").c_str()) == 0 && manage("Reload");
}

bool SystemdPowerService::manage(const std::string& method, std::string_view signature, const Json::Array& values) {
    return static_cast<bool>(system_.call(serviceManager(), method, signature, values, managerTimeout));
}

} // namespace tolvi
