// SilentNameServer PROGRAM [ARGUMENT...]: runs the program where every host name that /etc/hosts lacks is asked of a
// name server that never answers. The program gets a network of its own, with nothing but the loopback interface, and
// sees its own /etc/resolv.conf and /etc/nsswitch.conf, which name a socket on that interface that takes the
// questions and reads none. The machine's files and network stay as they are. Run by a user other than root, it makes
// a user namespace too, in which the user stays who they are.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "SilentNameServer: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(125);
}

void writeFile(const std::string& path, const std::string& text) {
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0 || ::write(file, text.data(), text.size()) != static_cast<ssize_t>(text.size())) fail(path);
    close(file);
}

void becomeOwnRoot() {
    const uid_t user = geteuid();
    const gid_t group = getegid();
    if (unshare(CLONE_NEWUSER) != 0) fail("a user namespace");
    writeFile("/proc/self/setgroups", "deny");
    writeFile("/proc/self/uid_map", std::to_string(user) + " " + std::to_string(user) + " 1");
    writeFile("/proc/self/gid_map", std::to_string(group) + " " + std::to_string(group) + " 1");
}

void coverWith(const std::string& file, const char* covered) {
    if (mount(file.c_str(), covered, nullptr, MS_BIND, nullptr) != 0) fail(std::string("covering ") + covered);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: SilentNameServer PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const char* temporary = std::getenv("TMPDIR");
    std::string folder = std::string(temporary && *temporary ? temporary : "/tmp") + "/silent-names-XXXXXX";
    if (!mkdtemp(folder.data())) fail("a folder in " + folder);
    // Long waits, so that a lookup that is waited for to its end stands out.
    writeFile(folder + "/resolv.conf", "nameserver 127.0.0.1\noptions timeout:30 attempts:5\n");
    writeFile(folder + "/nsswitch.conf", "passwd: files\ngroup: files\nhosts: files dns\n");

    if (geteuid() != 0) becomeOwnRoot();
    if (unshare(CLONE_NEWNS | CLONE_NEWNET) != 0) fail("a mount and network namespace");
    // What is mounted here stays here.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) fail("making the mounts private");
    coverWith(folder + "/resolv.conf", "/etc/resolv.conf");
    if (access("/etc/nsswitch.conf", F_OK) == 0) coverWith(folder + "/nsswitch.conf", "/etc/nsswitch.conf");
    // The files stay readable through the mounts.
    unlink((folder + "/resolv.conf").c_str());
    unlink((folder + "/nsswitch.conf").c_str());
    rmdir(folder.c_str());

    const int control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq loopback{};
    std::strncpy(loopback.ifr_name, "lo", IFNAMSIZ - 1);
    if (control < 0 || ioctl(control, SIOCGIFFLAGS, &loopback) != 0) fail("the loopback interface");
    loopback.ifr_flags = static_cast<short>(loopback.ifr_flags | IFF_UP);
    if (ioctl(control, SIOCSIFFLAGS, &loopback) != 0) fail("starting the loopback interface");
    close(control);

    // Inherited by the program, which never reads it: the questions wait in its queue, unanswered.
    const int server = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (server < 0 || bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        fail("the name server's socket");
    }
    execvp(argv[1], argv + 1);
    fail(argv[1]);
}
