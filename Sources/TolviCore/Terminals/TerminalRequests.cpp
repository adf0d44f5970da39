#include "TolviCore/Terminals/TerminalRequests.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Json.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Text.h"
#include "TolviCore/Args.h"
#include "TolviCore/Options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvi {
namespace {

constexpr std::size_t maxTicketBytes = 4096;

bool isAgent(std::string_view name) {
    return isOneOf(name, {"claude", "codex", "opencode", "agy"});
}

std::optional<std::uint16_t> positive(const std::optional<std::string>& word) {
    const auto value = parseDigits<std::uint16_t>(word.value_or(""));
    return value == 0 ? std::nullopt : value;
}

/// A user or a host name. A leading hyphen would make it an option of ssh.
bool isSshName(std::string_view name) {
    return !name.empty() && !name.starts_with('-') && std::ranges::all_of(name, [](char c) {
        return Ascii::isAlphanumeric(c) || contains(std::string_view("._-:"), c);
    });
}

/// "[user@]host".
bool isSshTarget(std::string_view target) {
    const auto halves = Text::split(target, '@');
    return halves.size() <= 2 && std::ranges::all_of(halves, isSshName);
}

/// The words after ssh: a few options that neither run nor read nor open anything, then the target. ssh reads options
/// again after the target unless "--" came before it, so only then may a remote command follow.
bool isSshCommand(Arguments words) {
    constexpr std::string_view switches = "46CqTtv";
    auto word = words.begin();
    for (; word != words.end() && word->starts_with('-') && *word != "--"; ++word) {
        if (*word == "-p" || *word == "-l") {
            const bool isLogin = *word == "-l";
            if (++word == words.end() || !(isLogin ? isSshName(*word) : positive(*word).has_value())) return false;
            continue;
        }
        if (word->size() < 2 || !std::ranges::all_of(word->substr(1), [&](char c) { return contains(switches, c); }))
            return false;
    }
    const bool isTerminated = word != words.end() && *word == "--";
    if (isTerminated) ++word;
    return word != words.end() && isSshTarget(*word) && (isTerminated || word + 1 == words.end());
}

using Work = std::optional<std::variant<DevTerminal::Agent, DevTerminal::Connection>>;

Work agentWork(const Options& options, const Path& home) {
    std::string cwd = options["--cwd"].value_or("");
    if (cwd == "~" || cwd.starts_with("~/")) cwd.replace(0, 1, home);
    const auto folder = Args::absolutePath(cwd);
    const std::string tool = options["--tool"].value_or("");
    const auto toolPath = Args::absolutePath(options["--tool-path"]);
    if (!folder || !isAgent(tool) || options["--exec"].value_or("1") != "1") return std::nullopt;
    if (options.has("--tool-path") && (!toolPath || toolPath->filename() != tool)) return std::nullopt;
    return DevTerminal::Agent{*folder, tool, toolPath, options.has("--exec")};
}

Work sshWork(const Options& options, const Path& home) {
    const std::string target = options["--ssh-target"].value_or("");
    if (!isSshTarget(target)) return std::nullopt;
    if (!options.has("--ssh-port")) return DevTerminal::Connection{home, {"ssh", "--", target}};
    const auto port = positive(options["--ssh-port"]);
    if (!port) return std::nullopt;
    return DevTerminal::Connection{home, {"ssh", "-p", std::to_string(*port), "--", target}};
}

Work attachWork(const Options& options, const Path& home, const std::optional<Path>& folder,
                const std::optional<Path>& helper) {
    const auto ticket = Args::absolutePath(options["--attach-file"]);
    if (!ticket || !helper || ticket->parent_path() != folder) return std::nullopt;
    return DevTerminal::Connection{home, {*helper, "pty-attach", "--ticket-file", *ticket}};
}

} // namespace

std::optional<Pty::SpawnRequest> Pty::parseSpawn(Arguments words, Environment environment) {
    const auto separator = std::ranges::find(words, "--");
    const auto options = Options::parse({words.begin(), separator}, {"--cwd", "--cols", "--rows"});
    if (!options || separator == words.end()) return std::nullopt;
    const Words command(separator + 1, words.end());

    const auto folder = Args::absolutePath((*options)["--cwd"]);
    const auto columns = positive((*options)["--cols"]);
    const auto rows = positive((*options)["--rows"]);
    const auto program = Args::absolutePath(Args::first(command));
    if (!folder || !Files::isFolder(*folder) || !columns || !rows || !program) return std::nullopt;
    const bool isSsh = program->filename() == "ssh";
    if (!isAgent(program->filename().native()) && !isSsh) return std::nullopt;
    if (isSsh && !isSshCommand(Arguments(command).subspan(1))) return std::nullopt;
    environment["TERM"] = "xterm-256color";
    return SpawnRequest{*folder, {*columns, *rows}, command, std::move(environment)};
}

std::optional<PtyAttach::Ticket> PtyAttach::Ticket::parse(std::string_view json) {
    const Json fields = Json::parse(json).value_or(nullptr);
    const auto socket = Args::absolutePath(fields["socket"].string());
    const auto token = fields["token"].string();
    if (!socket || !token) return std::nullopt;
    return Ticket{*socket, *token};
}

std::optional<PtyAttach::Request> PtyAttach::parseArguments(Arguments words) {
    if (words.size() == 1 && words[0] == "--probe") return Request{};
    if (words.size() != 2 || words[0] != "--ticket-file") return std::nullopt;
    const auto file = Args::absolutePath(words[1]);
    return file ? std::optional(Request{file}) : std::nullopt;
}

std::optional<Path> PtyAttach::expectedFolder() {
    const auto parent = ThisProcess::privateFolder();
    if (!parent || !Files::makePrivateFolder(*parent / "attach")) return std::nullopt;
    return *parent / "attach";
}

std::optional<PtyAttach::Ticket> PtyAttach::takeTicket(const Path& file, const Path& folder) {
    if (file.parent_path() != folder) return std::nullopt;
    const FileDescriptor ticket(open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat facts {};
    if (!ticket || fstat(ticket.get(), &facts) != 0) return std::nullopt;
    if (!S_ISREG(facts.st_mode) || facts.st_nlink != 1 || facts.st_uid != geteuid()) return std::nullopt;
    const auto content = readToEnd(ticket.get(), maxTicketBytes);
    // Of two readers only one can delete it, and that one has it.
    if (unlink(file.c_str()) != 0 || !content) return std::nullopt;
    return Ticket::parse(*content);
}

std::optional<DevTerminal::OpenRequest> DevTerminal::parseOpen(Arguments words, const Path& home,
                                                               const PathProvider& attachFolder,
                                                               const PathProvider& executable) {
    Work work;
    std::optional<Options> options;
    if ((options = Options::parse(words, {"--app", "--fullscreen", "--cwd", "--tool", "--tool-path", "--exec"}))) {
        work = agentWork(*options, home);
    } else if ((options = Options::parse(words, {"--app", "--fullscreen", "--ssh-target", "--ssh-port"}))) {
        work = sshWork(*options, home);
    } else if ((options = Options::parse(words, {"--app", "--fullscreen", "--attach-file"}))) {
        work = attachWork(*options, home, attachFolder(), executable());
    }
    if (!work) return std::nullopt;
    const std::string app = (*options)["--app"].value_or("");
    if (!isOneOf(app, {"Terminal", "iTerm2", "Ghostty"}) || (*options)["--fullscreen"].value_or("1") != "1")
        return std::nullopt;
    return OpenRequest{app, std::move(*work), options->has("--fullscreen")};
}

std::optional<DevTerminal::FocusRequest> DevTerminal::parseFocus(Arguments words) {
    const auto options = Options::parse(words, {"--pid", "--tty"});
    const auto pid = options ? Args::pid((*options)["--pid"]) : std::nullopt;
    if (!pid) return std::nullopt;
    const auto tty = (*options)["--tty"];
    if (!tty) return FocusRequest{*pid};

    constexpr std::string_view prefix = "/dev/ttys";
    constexpr std::size_t maxDigits = 4;
    if (!tty->starts_with(prefix) || tty->size() > prefix.size() + maxDigits) return std::nullopt;
    const auto number = parseDigits<int>(tty->substr(prefix.size()));
    return number ? std::optional(FocusRequest{*pid, number}) : std::nullopt;
}

} // namespace tolvi
