#include "TolviHelper/Terminals/DevTerminalActions.h"

#include "TolviBase/System/ChildProcess.h"
#include "TolviBase/System/Files.h"
#include "TolviCore/Output.h"
#include "TolviHelper/Exit.h"

namespace tolvi::DevTerminalActions {
namespace {

constexpr int nothingToRun = 5;

void printResult(Pid pid) {
    Output::print(Json::object({{"ok", true}, {"pid", pid}}));
}

TerminalApps::Request windowFor(const DevTerminal::Connection& connection) {
    return {.folder = connection.folder, .command = connection.command};
}

TerminalApps::Request windowFor(const DevTerminal::Agent& agent) {
    if (!Files::isFolder(agent.folder)) leave(nothingToRun, "terminal-open: no such folder");
    const auto tool = agent.toolPath ? agent.toolPath : findProgram(agent.tool);
    if (!tool || !Files::isExecutable(*tool)) leave(nothingToRun, "terminal-open: " + agent.tool + " is not installed");
    return {.folder = agent.folder, .command = {*tool}, .thenShell = !agent.exec};
}

std::optional<Pid> appAbove(Apps& apps, Pid pid) {
    for (; pid > 1; pid = apps.parentPid(pid)) {
        if (apps.find(pid)) return pid;
    }
    return std::nullopt;
}

} // namespace

void open(TerminalApps& terminals, const DevTerminal::OpenRequest& request) {
    TerminalApps::Request window = std::visit([](const auto& work) { return windowFor(work); }, request.work);
    window.app = request.app;
    window.fullScreen = request.fullScreen;

    using enum TerminalApps::Result::Status;
    const TerminalApps::Result result = terminals.open(window);
    if (result.status == notInstalled) leave(Status::notFound, "terminal-open: no terminal app is installed");
    if (result.status == closed) leave(Status::failed, "terminal-open: the terminal closed as soon as it opened");
    if (result.status != opened) leave(Status::failed, "terminal-open: the terminal did not open");
    printResult(result.pid);
}

void focus(TerminalApps& terminals, Apps& apps, const DevTerminal::FocusRequest& request) {
    auto app = appAbove(apps, request.pid);
    if (!app && request.terminal) {
        for (const Pid pid : terminals.processesOn(*request.terminal)) app = app ? app : appAbove(apps, pid);
    }
    if (!app || !apps.activate(*app, Apps::Raise::frontWindow))
        leave(Status::unavailable, "terminal-focus: no terminal window");
    printResult(*app);
}

} // namespace tolvi::DevTerminalActions
