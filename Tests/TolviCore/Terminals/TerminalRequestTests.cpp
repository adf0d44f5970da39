#include "Support/TemporaryFolder.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Encoding.h"
#include "TolviCore/Terminals/TerminalRequests.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

TEST(PtyFrame, ComesBackFromAnyCutAndStopsAtAnAbsurdLength) {
    const Bytes bytes = PtyFrame::resize({80, 24}).encoded();
    EXPECT_EQ(Hex::encode(bytes), "010000000400500018");
    PtyFrameReader reader;
    for (const std::uint8_t& byte : bytes) {
        EXPECT_FALSE(reader.next());
        reader.feed({&byte, 1});
    }
    EXPECT_EQ(reader.next().value().size(), (TerminalSize{80, 24}));
    reader.feed(Hex::decode("0000100001").value());
    EXPECT_FALSE(reader.next());
    EXPECT_TRUE(reader.isBroken());
}

TEST(Pty, StartsOnlyAnAgentOrSshByAnAbsolutePath) {
    const auto accepts = [](Words command) {
        Words words{"--cwd", "/", "--cols", "80", "--rows", "24", "--"};
        words.insert(words.end(), command.begin(), command.end());
        return Pty::parseSpawn(words, {}).has_value();
    };
    EXPECT_TRUE(accepts({"/x/claude", "--resume", "-p"}));
    for (const char* program : {"ssh", "/bin/sh", "/x/claude/../sh", "/x/claude/", "/x/claude2"})
        EXPECT_FALSE(accepts({program})) << program;

    const Words ssh[] = {
        {"u@h.example"},
        {"-p", "2222", "-l", "u", "-tt", "h"},
        {"-t", "--", "h", "tmux", "-u", "attach"},
    };
    for (Words words : ssh) {
        words.insert(words.begin(), "/usr/bin/ssh");
        EXPECT_TRUE(accepts(words)) << testing::PrintToString(words);
    }
    // What would make ssh run, read or open something else.
    const Words sshRefused[] = {
        {},
        {"--"},
        {"-oProxyCommand=x"},
        {"-o", "ProxyCommand=x", "h"},
        {"-F", "/x", "h"},
        {"-E", "/x", "h"},
        {"-L", "1:h:2", "h"},
        {"-p", "0", "h"},
        {"-l", "-x", "h"},
        {"--", "-h"},
        {"h", "-oProxyCommand=x"},
        {"h", "uptime"},
        {"h;x"},
    };
    for (Words words : sshRefused) {
        words.insert(words.begin(), "/usr/bin/ssh");
        EXPECT_FALSE(accepts(words)) << testing::PrintToString(words);
    }
}

TEST(DevTerminal, RefusesWordsThatCouldRunSomethingElse) {
    const auto parse = [](Words words) {
        words.insert(words.end(), {"--app", "Terminal"});
        return DevTerminal::parseOpen(
            words, "/home/u", [] { return "/tickets"; }, [] { return "/helper"; });
    };
    EXPECT_EQ(std::get<DevTerminal::Agent>(parse({"--cwd", "~/a b", "--tool", "codex"}).value().work).folder,
              "/home/u/a b");
    EXPECT_THAT(
        std::get<DevTerminal::Connection>(parse({"--ssh-target", "u@h.example", "--ssh-port", "22"}).value().work)
            .command,
        testing::ElementsAre("ssh", "-p", "22", "--", "u@h.example"));
    const Words refused[] = {
        {"--cwd", "/", "--tool", "sh"},
        {"--cwd", "/", "--tool", "claude", "--tool-path", "/bin/sh"},
        {"--cwd", "/", "--tool", "claude", "--ssh-target", "h"},
        {"--ssh-target", "-oProxyCommand=x"},
        {"--ssh-target", "u@-h"},
        {"--ssh-target", "h;x"},
        {"--ssh-target", "h", "--ssh-port", "0"},
        {"--attach-file", "/elsewhere/t"},
        {"--attach-file", "/tickets/.."},
    };
    for (const Words& words : refused) EXPECT_FALSE(parse(words)) << testing::PrintToString(words);

    EXPECT_EQ(DevTerminal::parseFocus(Words{"--pid", "7", "--tty", "/dev/ttys012"}).value().terminal, 12);
    EXPECT_FALSE(DevTerminal::parseFocus(Words{"--pid", "7", "--tty", "/dev/ttys00012"}));
}

TEST(PtyAttach, ATicketIsGoodOnceAndOnlyInItsFolder) {
    const TemporaryFolder root;
    const char* content = R"({"socket":"/s","token":"t"})";
    const Path ticket = root.write("attach/a", content);
    const Path outside = root.write("b", content);
    const Path folder = ticket.parent_path();
    std::filesystem::create_symlink(outside, folder / "link");

    EXPECT_FALSE(PtyAttach::takeTicket(outside, folder));
    EXPECT_FALSE(PtyAttach::takeTicket(folder / "link", folder));
    EXPECT_TRUE(Files::exists(outside));
    EXPECT_EQ(PtyAttach::takeTicket(ticket, folder).value().token, "t");
    EXPECT_FALSE(PtyAttach::takeTicket(ticket, folder));
}

} // namespace
} // namespace tolvi::test
