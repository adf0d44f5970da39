// TolviDemo [SCREENSHOT]: plays the typical road with the stand-in host. A pretend phone asks for the screen, the
// application asks the user, and on Allow the host streams the screen into the receiver and prints its figures.
//
// With a screenshot's name it uses a throw-away desktop and answers the prompt itself. Without, it uses this display.

#include "EndToEnd/Application/HostWords.h"
#include "Support/RunningApplication.h"
#include "TolviBase/System/SerialQueue.h"

#include <csignal>

namespace tolvi::test {
namespace {

using namespace HostWords;

constexpr const char* status = "GET /api/screen";
constexpr const char* consent = "POST /api/screen/consent";
constexpr std::string_view figuresLabel = "the phone measured: ";
constexpr int shareSeconds = 5;

void say(std::string_view line) {
    static_cast<void>(writeLine(standardOutput, line));
}

/// From its start, clears up on Ctrl-C whatever the main thread is doing: it ends the processes of every sandbox and
/// removes every temporary folder.
class Interruption {
public:
    Interruption()
        : signals_(SignalWatch::termination(queue_, [] {
              TemporaryFolder::removeAllAndExit([](const Path& folder) { Sandbox::signalAll(folder, SIGTERM); }, 130);
          })) {}

private:
    SerialQueue queue_{"interruption"};
    SignalWatch signals_;
};

void prepare(Sandbox& sandbox, StandInHost& host) {
    sandbox.environment["TOLVI_REPO"] = host.path();
    sandbox.environment["TOLVI_HELPER"] = Paths::program("TolviHelper");
    host.behave({.sharesScreenSeconds = shareSeconds});
    host.reply("GET /api/quick-panel", R"({"phones":[{"name":"Ada","kind":"iphone","via":"usb","rttMs":4}],)"
                                       R"("keepAwake":{"mode":"off"},"arrange":{"supported":true}})");
    host.reply(status, pending({firstId}));
    say("A pretend phone, Ada, asks for the screen.");
}

/// Gives false when the user said no.
bool awaitAnswer(StandInHost& host, Program& application) {
    while (application.isRunning() && host.requests(consent).empty()) sleepFor(50ms);
    const auto answers = host.requests(consent);
    const bool isAllowed = !answers.empty() && Json::parse(answers[0].body).value()["allow"] == true;
    host.reply(status, isAllowed ? streaming() : pending({}));
    say(isAllowed ? "Allowed: the host streams the screen for " + std::to_string(shareSeconds) + " seconds."
                  : "Not allowed.");
    return isAllowed;
}

/// The application echoes its host. Throws unless pictures arrived.
void showFigures(StandInHost& host, Program& application) {
    std::string line;
    while (!line.starts_with(figuresLabel)) line = application.readLine();
    say(line);
    host.reply(status, pending({}));
    if (Json::parse(line.substr(line.find('{'))).value()["frames"].integer().value_or(0) == 0) {
        throw std::runtime_error("no picture was decoded");
    }
}

void playAlone(const Path& screenshot) {
    RunningApplication app;
    app.desktop.output({"xsetroot", "-solid", "#8d88a3"});
    // Something that moves, for the stream to carry.
    app.desktop.serve(
        {"xterm", "-title", "Clock", "-geometry", "80x24+60+60", "-e", "while date -Ins; do sleep 0.02; done"});
    prepare(app.desktop, app.host);
    app.launch();
    app.press("Allow", screenAlert);
    app.awaitRequest(consent);
    if (!awaitAnswer(app.host, app.program())) throw std::runtime_error("the prompt was not answered");
    app.await(screenPill);
    app.openPopover();
    app.await("Phones", app.popover);
    app.desktop.screenshot(std::filesystem::absolute(screenshot));
    say("Saved " + screenshot.native());
    showFigures(app.host, app.program());
}

void playOnThisDisplay() {
    StandInHost host;
    Sandbox sandbox;
    sandbox.environment["XAUTHORITY"] = ThisProcess::homeFolder() / ".Xauthority";
    for (const char* name : {"DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS", "XDG_CURRENT_DESKTOP"}) {
        if (const auto value = ThisProcess::variable(name)) sandbox.environment[name] = *value;
    }
    prepare(sandbox, host);
    Program application = sandbox.start({Paths::program("Tolvi")});
    if (awaitAnswer(host, application)) showFigures(host, application);
    say("Tolvi runs until you quit it or press Ctrl-C.");
    if (application.process().wait()->code != 0) throw std::runtime_error(application.errors());
}

} // namespace
} // namespace tolvi::test

int main(int argc, char** argv) try {
    const tolvi::test::Interruption interruption;
    argc > 1 ? tolvi::test::playAlone(argv[1]) : tolvi::test::playOnThisDisplay();
} catch (const std::exception& error) {
    tolvi::logLine(error.what());
    return 1;
}
