#include "Support/FixtureWindow.h"

#include <algorithm>

namespace tolvi::test {
namespace {

Words withProgram(Words options) {
    options.insert(options.begin(), Paths::fixture("FixtureApp"));
    return options;
}

} // namespace

FixtureWindow::FixtureWindow(Desktop& desktop, Words options)
    : program_(desktop.start(withProgram(std::move(options)))), ready_(next("ready")) {}

std::uint32_t FixtureWindow::id() const {
    return static_cast<std::uint32_t>(ready_["id"].integer().value());
}

Rect FixtureWindow::frameOf(std::string_view widget) const {
    const auto value = [&](std::string_view key) { return ready_["frames"][widget][key].number().value(); };
    return {value("x"), value("y"), value("width"), value("height")};
}

Json FixtureWindow::next(std::string_view kind) {
    return program_.readJsonUntil([&](const Json& report) { return report["kind"] == kind; });
}

std::vector<Json> FixtureWindow::drain(std::initializer_list<std::string_view> kinds) {
    program_.writeLine("state");
    std::vector<Json> reports;
    state_ = program_.readJsonUntil([&](const Json& report) {
        const auto kind = report["kind"].string().value_or("");
        if (std::ranges::find(kinds, kind) != kinds.end()) reports.push_back(report);
        return report["kind"] == "state";
    });
    return reports;
}

Words FixtureWindow::keys() {
    Words events;
    for (const Json& report : drain("key")) {
        events.push_back((report["down"] == true ? "+" : "-") + report["key"].string().value());
    }
    return events;
}

std::string FixtureWindow::content(std::string_view field) {
    drain("state");
    return state_[field].string().value();
}

void FixtureWindow::focus(std::string_view widget) {
    program_.writeLine("focus " + std::string(widget));
    drain("state");
}

} // namespace tolvi::test
