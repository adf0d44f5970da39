#include "Support/FixtureWindow.h"
#include "Support/Processes.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/System/UnixSocket.h"
#include "TolviBase/Values/Crypto.h"
#include "TolviBase/Values/Encoding.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Text.h"

#include <array>
#include <csignal>

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

enum Kind : std::uint8_t { data, resize, ended, hello };

Bytes frame(Kind kind, ByteView payload) {
    return ByteWriter()
        .put<std::uint8_t>(kind)
        .put<std::uint32_t>(static_cast<std::uint32_t>(payload.size()))
        .append(payload)
        .take();
}

std::pair<Kind, Bytes> readFrame(Program& session) {
    const Bytes header = session.read(5);
    return {Kind{header[0]}, session.read(ByteReader(ByteView(header).subspan(1)).get<std::uint32_t>())};
}

Program spawn(Sandbox& sandbox, const std::string& script) {
    const Path program = sandbox.write("bin/claude", "#!/bin/sh\n" + script + "\n", 0755);
    return sandbox.startHelper({"pty-spawn", "--cwd", "/usr", "--cols", "80", "--rows", "24", "--", program, "a b"});
}

/// Hands over the output, and gives the program's status.
int readToExit(
    Program& session, const std::function<void(ByteView)>& take = [](ByteView) {}) {
    while (true) {
        const auto [kind, payload] = readFrame(session);
        if (kind == ended) return ByteReader(payload).get<std::int32_t>();
        take(payload);
    }
}

TEST(PtySpawn, EchoesResizesAndReportsTheExit) {
    Sandbox sandbox;
    Program session = spawn(sandbox, R"sh(read line </dev/tty; echo "$line|$1|$PWD|$TERM|$(stty size)"; exit 3)sh");
    session.write(frame(resize, Bytes{0, 132, 0, 43}));
    session.write(frame(data, asBytes("hi\r")));
    std::string output;
    EXPECT_EQ(readToExit(session, [&](ByteView piece) { output += asText(piece); }), 3);
    EXPECT_EQ(output, "hi\r\nhi|a b|/usr|xterm-256color|43 132\r\n");
    EXPECT_EQ(session.wait(), 0);
}

TEST(PtySpawn, RefusesAShellAndReportsAProgramThatIsMissing) {
    const Sandbox sandbox;
    Words words{"pty-spawn", "--cwd", "/", "--cols", "80", "--rows", "24", "--", "/bin/sh"};
    EXPECT_THAT(sandbox.helper(words).errors, StartsWith("usage: pty-spawn --cwd <dir>"));
    words.back() = "/nowhere/codex";
    EXPECT_EQ(Hex::encode(asBytes(sandbox.helper(words).output)), "02000000040000007f");
}

TEST(TerminalOpen, ItsUsageSaysWhatEachAppOpensHere) {
    const Sandbox sandbox;
    EXPECT_EQ(
        sandbox.helper({"terminal-open", "--app", "Terminal"}),
        (Result{2, "",
                "usage: terminal-open --app <Terminal|iTerm2|Ghostty: x-terminal-emulator, or ghostty for Ghostty> "
                "(--cwd <path> --tool <claude|codex|opencode|agy> [--tool-path <abs>] [--exec 1] | --ssh-target "
                "<[user@]host> [--ssh-port <n>] | --attach-file <ticket>) [--fullscreen 1]\n"}));
}

TEST(PtySpawn, HangsUpAndThenKills) {
    Sandbox sandbox;
    for (const auto& [trap, signal] : {std::pair{":", SIGHUP}, {"trap '' HUP", SIGKILL}}) {
        Program session = spawn(sandbox, std::string(trap) + "; echo ready; exec sleep 100");
        readFrame(session);
        session.closeInput();
        EXPECT_EQ(readToExit(session), 128 + signal);
    }
}

TEST(PtySpawn, TheProgramsGroupEndsWithAKilledHelper) {
    Sandbox sandbox;
    // Its child ignores the hang-up too.
    Program session = spawn(sandbox, "trap '' HUP; sleep 100 & echo $$; wait");
    std::string printed;
    while (!printed.ends_with("\r\n")) printed += asText(readFrame(session).second);
    const pid_t group = parseDigits<pid_t>(Text::trimmed(printed)).value();
    ASSERT_TRUE(isAnyAlive(group));

    session.signal(SIGKILL);
    session.wait();
    // A hang-up, two seconds of grace and SIGKILL, as for a helper that ends by itself.
    const Deadline bound(3s + 1s);
    EXPECT_TRUE(eventually([&] { return !isAnyAlive(group); }));
    EXPECT_GT(bound.remaining(), 0s);
}

/// In KiB, from a line of /proc/<pid>/status.
std::int64_t memoryFigure(pid_t pid, std::string_view label) {
    const std::string status = Files::read(Path("/proc") / std::to_string(pid) / "status").value_or("");
    const auto start = status.find(label);
    if (start == std::string::npos) return -1;
    return std::stoll(status.substr(start + label.size()));
}

TEST(PtySpawn, PassesAHundredMegabytesUnchangedInFlatMemory) {
    constexpr std::size_t megabyte = 1 << 20;
    Sandbox sandbox;
    // What a sanitizer keeps of freed memory would look like growth.
    sandbox.environment["ASAN_OPTIONS"] += ":quarantine_size_mb=1";
    const Path file = sandbox.write("noise", asText(Crypto::randomBytes(megabyte)));
    const std::string print = "for i in $(seq 100); do cat " + file.native() + "; done";
    Program session = spawn(sandbox, "stty raw; " + print);
    Crypto::Sha256 digest;
    std::size_t received = 0;
    std::int64_t early = -1;
    std::int64_t peak = -1;
    EXPECT_EQ(readToExit(session,
                         [&](ByteView piece) {
                             digest.update(piece);
                             received += piece.size();
                             if (early < 0 && received >= 10 * megabyte) early = memoryFigure(session.pid(), "VmRSS:");
                             if (peak < 0 && received >= 90 * megabyte) peak = memoryFigure(session.pid(), "VmHWM:");
                         }),
              0);
    EXPECT_THAT(sandbox.output({"sh", "-c", print + " | sha256sum"}), StartsWith(Hex::encode(digest.finish())));
    EXPECT_GT(early, 0);
    EXPECT_LT(peak - early, 8 * 1024) << "KiB at 10 MB: " << early << ", the most by 90 MB: " << peak;
}

struct TerminalWindow : testing::Test {
    TerminalWindow() {
        // Whichever emulator this machine prefers, these tests mean xterm.
        desktop.write("bin/x-terminal-emulator", "#!/bin/sh\nexec xterm \"$@\"\n", 0755);
        desktop.environment["PATH"] = (desktop.path() / "bin:").native() + desktop.environment["PATH"];
    }

    std::string activePid() const { return desktop.output({"xdotool", "getactivewindow", "getwindowpid"}); }

    Desktop desktop;
};

TEST_F(TerminalWindow, AttachesToTheHostsSessionAndComesForward) {
    const FileDescriptor listener = UnixSocket::listen(desktop.path() / "session");
    const Path ticket = Path(desktop.helperReply({"pty-attach", "--probe"})["folder"].string().value()) / "ticket";
    desktop.write(ticket, Json::object({{"socket", (desktop.path() / "session").native()}, {"token", "abc"}}).text());

    const Json opened = desktop.helperReply({"terminal-open", "--app", "iTerm2", "--attach-file", ticket});
    ASSERT_TRUE(waitReadable(listener.get(), Deadline(patience)));
    const FileDescriptor host = UnixSocket::accept(listener.get());
    EXPECT_FALSE(Files::exists(ticket));

    const FixtureWindow other(desktop);
    const std::string attacher = std::to_string(UnixSocket::peer(host.get()).value().pid);
    EXPECT_EQ(desktop.helperReply({"terminal-focus", "--pid", attacher}), opened);
    EXPECT_TRUE(eventually([&] { return activePid() == opened["pid"].text(); }));
    const std::string tty = "/dev/ttys" + read_symlink(Path("/proc") / attacher / "fd/0").filename().native();
    EXPECT_EQ(desktop.helperReply({"terminal-focus", "--pid", "1", "--tty", tty}), opened);
    EXPECT_EQ(desktop.helper({"terminal-focus", "--pid", "1"}).status, 3);

    desktop.output({"xdotool", "key", "ctrl+c"});
    std::string received;
    EXPECT_TRUE(eventually([&] {
        std::array<std::uint8_t, 256> buffer{};
        if (waitReadable(host.get(), Deadline(0s)))
            received += asText(std::span(buffer).first(readSome(host.get(), buffer)));
        return received.ends_with(asText(frame(data, asBytes("\x03"))));
    }));
    EXPECT_TRUE(received.starts_with(std::string(asText(frame(hello, asBytes("abc")))) + char{resize}));

    ASSERT_TRUE(writeAll(host.get(), frame(ended, Bytes(4))));
    EXPECT_TRUE(eventually([&] {
        return !Text::includes(desktop.run({"wmctrl", "-lp"}).output, " " + opened["pid"].text() + " ");
    }));
}

TEST_F(TerminalWindow, SaysSoWhenItClosesAsSoonAsItOpens) {
    // As ssh does with a host that does not resolve. The window can come and go between two looks at the client list.
    desktop.write("bin/ssh", "#!/bin/sh\necho \"ssh: Could not resolve hostname $2\" >&2\nexit 255\n", 0755);
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(desktop.helper({"terminal-open", "--app", "Terminal", "--ssh-target", "nowhere.invalid"}),
                  (Result{1, "", "terminal-open: the terminal closed as soon as it opened\n"}));
    }
}

TEST_F(TerminalWindow, RunsAnAgentInAFolderThatNoShellCouldRead) {
    const Path tool = desktop.write("$(x) 'a\"/claude", "#!/bin/sh\npwd > \"$HOME/ran\"\n", 0755);
    const Path folder = tool.parent_path();
    desktop.helperReply({"terminal-open", "--app", "Terminal", "--cwd", folder, "--tool", "claude", "--tool-path", tool,
                         "--fullscreen", "1"});
    EXPECT_TRUE(eventually([&] { return Files::read(desktop.path() / "home/ran") == folder.native() + "\n"; }));
    const std::string window = desktop.output({"xdotool", "getactivewindow"});
    EXPECT_THAT(desktop.output({"xprop", "-id", window, "_NET_WM_STATE"}), HasSubstr("FULLSCREEN"));

    EXPECT_EQ(desktop.helper({"terminal-open", "--app", "Terminal", "--cwd", "/nowhere", "--tool", "claude"}).status,
              5);
}

} // namespace
} // namespace tolvi::test
