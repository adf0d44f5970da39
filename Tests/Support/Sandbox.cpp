#include "Support/Sandbox.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Text.h"

#include <csignal>

#include <fmt/core.h>

namespace tolvi::test {
namespace {

/// Every descendant inherits it, which is how the sandbox knows its own.
constexpr const char* marker = "TOLVI_TEST_SANDBOX";

Words withHelper(Words words) {
    words.insert(words.begin(), Paths::program("TolviHelper"));
    return words;
}

} // namespace

Sandbox::Sandbox() {
    for (const char* name : {"PATH", "ASAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const auto value = ThisProcess::variable(name)) environment[name] = *value;
    }
    for (const auto& [name, folder] : {std::pair{"HOME", "home"}, {"XDG_RUNTIME_DIR", "run"}, {"TMPDIR", "tmp"}}) {
        environment[name] = path() / folder;
        if (!Files::makePrivateFolder(path() / folder)) throw std::runtime_error("cannot make the sandbox's folders");
    }
    environment[marker] = path();
    environment["TOLVI_SYSTEM_ROOT"] = path();
    environment["LANG"] = "C.UTF-8";
    environment["GSETTINGS_BACKEND"] = "memory";
    // Nothing listens at these until a test starts it.
    environment["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (path() / "run/bus").string();
    environment["DBUS_SYSTEM_BUS_ADDRESS"] = environment["DBUS_SESSION_BUS_ADDRESS"];
    environment["PULSE_SERVER"] = "unix:" + (path() / "run/sound").string();
}

Sandbox::~Sandbox() {
    // Gently and in reverse, so that the X server removes its socket.
    for (; !servers_.empty(); servers_.pop_back()) servers_.back()->process().stop(5s);
    signalAll(SIGKILL);
}

void Sandbox::signalAll(const Path& folder, int number) {
    static_cast<void>(eventually([&] {
        const std::vector<pid_t> left = inhabitants(folder);
        for (const pid_t pid : left) kill(pid, number);
        return left.empty();
    }));
}

Result Sandbox::run(Words words, std::string_view input) const {
    const std::string name = Text::joined(words, " ");
    auto result = ChildProcess::run(command(std::move(words)), Deadline(2 * patience), input);
    if (!result) throw std::runtime_error("did not end: " + name);
    return std::move(*result);
}

std::string Sandbox::output(const Words& words, std::string_view input) const {
    Result result = run(words, input);
    if (result.status != 0) {
        throw std::runtime_error(fmt::format("{} gave {}: {}", Text::joined(words, " "), result.status, result.errors));
    }
    if (result.output.ends_with('\n')) result.output.pop_back();
    return std::move(result.output);
}

Program Sandbox::start(Words words) {
    return {command(std::move(words)), path() / fmt::format("errors-{}.log", ++started_)};
}

Program& Sandbox::serve(Words words) {
    return *servers_.emplace_back(std::make_unique<Program>(start(std::move(words))));
}

Result Sandbox::helper(Words words, std::string_view input) const {
    return run(withHelper(std::move(words)), input);
}

Json Sandbox::helperReply(Words words, std::string_view input) const {
    const std::string line = output(withHelper(std::move(words)), input);
    auto reply = Json::parse(line);
    if (!reply) throw std::runtime_error("the reply is not JSON: " + line);
    return std::move(*reply);
}

Program Sandbox::startHelper(Words words) {
    return start(withHelper(std::move(words)));
}

void Sandbox::startBus() {
    const std::string address = environment.at("DBUS_SESSION_BUS_ADDRESS");
    serve({"dbus-daemon", "--session", "--nofork", "--print-address", "--address=" + address}).readLine();
}

void Sandbox::awaitBusName(const std::string& name) const {
    const Words query{"dbus-send",
                      "--session",
                      "--print-reply",
                      "--dest=org.freedesktop.DBus",
                      "/",
                      "org.freedesktop.DBus.GetNameOwner",
                      "string:" + name};
    if (!eventually([&] { return run(query).status == 0; })) throw std::runtime_error("nobody took the name " + name);
}

Command Sandbox::command(Words words) const {
    // A test that crashes or is killed takes its programs with it.
    words.insert(words.begin(), {"setpriv", "--pdeathsig", "TERM"});
    return {.words = std::move(words), .environment = environment, .folder = path()};
}

std::vector<pid_t> Sandbox::inhabitants(const Path& folder) {
    const std::string entry = fmt::format("{}={}", marker, folder.string()) + '\0';
    std::vector<pid_t> pids;
    for (const Path& process : Files::list("/proc")) {
        const auto pid = parseDigits<pid_t>(process.filename().string());
        if (pid && Text::includes(Files::read(process / "environ").value_or(""), entry)) pids.push_back(*pid);
    }
    return pids;
}

} // namespace tolvi::test
