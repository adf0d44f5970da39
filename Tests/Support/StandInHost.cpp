#include "Support/StandInHost.h"

#include "Support/Paths.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Text.h"

#include <fmt/core.h>

namespace tolvi::test {

StandInHost::StandInHost() {
    std::filesystem::copy_file(Paths::sourceFolder() / "Tests/Host/server.js", path() / "server.js");
    std::filesystem::create_directory(path() / "stream");
    reply("POST /api/pair-token", pairCodeReply("7K4M-9QXD"));
    reply("POST /api/drop/outbox", "{}", 201);
}

void StandInHost::behave(const Behaviour& behaviour) {
    behaviour_ = behaviour;
    save();
}

void StandInHost::reply(const std::string& call, std::string body, int status) {
    replyInTurn(call, {{.status = status, .body = std::move(body)}});
}

void StandInHost::replyInTurn(const std::string& call, const std::vector<Reply>& replies) {
    replies_.set(call, Json::object({{"serial", ++serial_}, {"list", replies}}));
    save();
}

std::string StandInHost::pairCodeReply(std::string_view code, std::string_view link, int generation) {
    const Json record = Json::object({{"token", "0123456789abcdefABCD"},
                                      {"expiresInMs", 300'000},
                                      {"name", "Test Mac"},
                                      {"code", code},
                                      {"url", link},
                                      {"remote", "ready"},
                                      {"pairGen", generation}});
    return record.text();
}

void StandInHost::pushEvent(std::string_view json) {
    pushBytes("data: " + Text::replaced(json, "\n", "\ndata: ") + "\n\n");
}

void StandInHost::pushBytes(std::string_view piece) {
    if (!piece.empty()) spool(piece);
}

void StandInHost::closeStream() {
    spool("");
}

std::vector<StandInHost::Launch> StandInHost::launches() const {
    std::vector<Launch> result;
    for (const Json& entry : records("launches.jsonl")) {
        result.push_back({static_cast<int>(entry["pid"].integer().value()),
                          static_cast<int>(entry["port"].integer().value()), entry["input"].string().value(),
                          entry["arguments"], entry["environment"]});
    }
    return result;
}

std::vector<StandInHost::Request> StandInHost::requests() const {
    std::vector<Request> result;
    for (const Json& entry : records("requests.jsonl")) {
        const auto text = [&](std::string_view key) { return entry[key].string().value(); };
        result.push_back({text("call"), text("url"), entry["headers"], text("body"), entry["size"].integer().value(),
                          text("sha256"), entry["accepted"].boolean().value()});
    }
    return result;
}

std::vector<StandInHost::Request> StandInHost::requests(std::string_view call) const {
    std::vector<Request> result = requests();
    std::erase_if(result, [&](const Request& request) { return request.call != call; });
    return result;
}

// What the host reads appears by a rename, so that it never sees half a file.

void StandInHost::save() const {
    const Json state = Json::object({{"banner", behaviour_.banner},
                                     {"errors", behaviour_.errors},
                                     {"exitCode", behaviour_.exitCode},
                                     {"ignoresTerm", behaviour_.ignoresTerm},
                                     {"sharesScreenSeconds", behaviour_.sharesScreenSeconds},
                                     {"replies", replies_}});
    std::filesystem::rename(write("draft", state.text()), path() / "state.json");
}

void StandInHost::spool(std::string_view content) {
    std::filesystem::rename(write("draft", content), path() / fmt::format("stream/{:08}", ++serial_));
}

std::vector<Json> StandInHost::records(std::string_view file) const {
    const std::string text = Files::read(path() / file).value_or("");
    std::vector<Json> result;
    for (const std::string_view line : Text::split(text, '\n')) {
        if (auto entry = Json::parse(line)) result.push_back(std::move(*entry));
    }
    return result;
}

} // namespace tolvi::test
