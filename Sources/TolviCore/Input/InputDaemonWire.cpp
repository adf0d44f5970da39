#include "TolviCore/Input/InputDaemonWire.h"

#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Json.h"
#include "TolviBase/Values/Text.h"
#include "TolviCore/Input/Hotkey.h"

namespace tolvi::InputDaemonWire {
namespace {

constexpr std::int64_t maxId = (std::int64_t{1} << 53) - 1;
constexpr std::size_t maxWords = 4;
constexpr std::size_t maxWordBytes = 16384;
constexpr std::size_t maxErrorCharacters = 2000;
constexpr std::size_t maxReleaseBytes = 1024;
constexpr std::size_t maxReleaseNames = 16;

std::string line(const Json& value) {
    return value.text(Json::Slashes::plain);
}

bool isWellFormed(const Words& argv) {
    return !argv.empty() && argv.size() <= maxWords && contains(verbs, argv.front()) &&
           std::ranges::all_of(argv, [](const std::string& word) { return word.size() <= maxWordBytes; });
}

} // namespace

std::optional<Request> parse(std::string_view line) {
    if (line.size() > maxLine) return std::nullopt;
    const Json fields = Json::parse(line).value_or(nullptr);
    const std::int64_t id = fields["id"].integer().value_or(0);
    if (id < 1 || id > maxId) return std::nullopt;

    auto argv = fields["argv"].strings();
    if (!fields.hasOnlyKeys({"id", "argv"}) || !argv || !isWellFormed(*argv)) return Request{id};
    return Request{id, std::move(argv)};
}

std::string ready() {
    return line(Json::object(
        {{"type", "ready"}, {"protocol", protocolVersion}, {"verbs", Json::Array(verbs.begin(), verbs.end())}}));
}

std::string response(std::int64_t id, int code, std::optional<std::string_view> error) {
    Json reply = Json::object({{"id", id}, {"code", code}});
    if (code != 0 && error) reply.set("error", Text::prefix(*error, maxErrorCharacters));
    return line(reply);
}

bool serves(const ControlCommand& command) {
    using enum ControlCommand::Kind;
    return !contains(std::array{lock, sleep, shutdown, restart}, command.kind);
}

std::optional<Words> releaseKeys(Arguments argv) {
    if (argv.size() < 2) return Words{};
    if (argv.size() > 2 || argv[1].size() > maxReleaseBytes) return std::nullopt;
    auto names = Json::parse(argv[1]).value_or(nullptr).strings();
    if (!names || names->size() > maxReleaseNames) return std::nullopt;
    for (std::string& name : *names) name = Text::lowercased(name);
    std::erase_if(*names, [](const std::string& name) { return !Hotkey::ansiKeyCode(name); });
    return names;
}

} // namespace tolvi::InputDaemonWire
