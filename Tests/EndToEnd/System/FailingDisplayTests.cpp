#include "Support/Desktop.h"
#include "Support/Paths.h"
#include "Support/TcpDisplay.h"
#include "TolviBase/Values/Text.h"
#include "TolviCore/Status.h"

#include <csignal>
#include <set>

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using Fault = TcpDisplay::Fault;
using Kind = Fault::Kind;

/// The display verbs' own bound: a server silent for 1.2 s is gone. Every way out of a stream is over within 2 s of its
/// cause, and so is every other verb's. The rest is for a loaded machine.
constexpr Seconds bound = 2s + 1s;

enum class Ending { byItself, input, signal };

struct Verb {
    Words words;
    Ending ending;
};

/// Each verb that reaches the display, the long-lived ones ended both ways where their input is their host's.
std::vector<Verb> verbs() {
    std::vector<Verb> all;
    const std::vector<Words> lasting = {
        {"screen-stream"}, {"screen-stream", "--source", "synthetic"}, {"input-daemon"}, {"touchpad"}, {"desk-watch"},
    };
    for (const Words& words : lasting) {
        all.push_back({words, Ending::input});
        all.push_back({words, Ending::signal});
    }
    for (const Words& words :
         std::vector<Words>{{"clipboard-watch"}, {"mosaic-watch"}, {"watch-frontmost"}, {"capture", "record"}}) {
        all.push_back({words, Ending::signal});
    }
    const std::vector<Words> once = {
        {"windows"},
        {"displays"},
        {"running"},
        {"pointer-to", "1", "1"},
        {"hotkey", R"(["up"])"},
        {"key-down", R"(["shift"])", "game"},
        {"mouse-click", R"({"button":"left","count":1})"},
        {"type-text", R"({"text":"a"})"},
        {"gaze-probe"},
        {"display-wake"},
        {"window-focus", "1", "1"},
        {"window-thumbnail", "1", "100"},
        {"display-thumbnail", "1", "100"},
        {"capture", "screenshot"},
        {"clipboard-get"},
        {"browser-url"},
        {"permissions"},
    };
    for (const Words& words : once) all.push_back({words, Ending::byItself});
    return all;
}

struct Started {
    const Verb* verb;
    Program program;
    Seconds since{};
    std::optional<ExitStatus> status;
    Seconds took{};
};

/// Takes the status of each that has ended since, and how long it took from its `since`.
void noteEnds(std::vector<Started>& started) {
    for (Started& each : started) {
        if (each.status) continue;
        each.status = each.program.process().wait(Deadline(0s));
        if (each.status) each.took = Clock::uptime() - each.since;
    }
}

std::string describe(const Verb& verb) {
    std::string text;
    for (const std::string& word : verb.words) text += word + " ";
    return text + (verb.ending == Ending::input ? "(end of input)" : verb.ending == Ending::signal ? "(SIGTERM)" : "");
}

// A server that never answers, one that refuses, and one that stops answering or breaks off while the verbs start or
// run: each verb ends within its bound, with its status and at most one line, and no verb crashes.
TEST(FailingDisplay, EveryVerbEndsInTimeWithAStatusWhateverTheServerDoes) {
    Desktop desktop;
    const std::string local = desktop.environment.at("DISPLAY");
    const std::pair<const char*, Fault> faults[] = {
        {"silent", {Kind::stall, 0s}},
        {"refusing", {Kind::refuse}},
        {"stalling at 0.02 s", {Kind::stall, 20ms}},
        {"stalling at 0.3 s", {Kind::stall, 300ms}},
        {"cut at 0.02 s", {Kind::cut, 20ms}},
        {"cut at 0.1 s", {Kind::cut, 100ms}},
        {"cut at 0.3 s", {Kind::cut, 300ms}},
    };
    const std::vector<Verb> all = verbs();
    for (const auto& [label, fault] : faults) {
        const TcpDisplay display(local, fault);
        desktop.environment["DISPLAY"] = display.name();
        std::vector<Started> started;
        started.reserve(all.size());
        for (const Verb& run : all) started.push_back({&run, desktop.startHelper(run.words), Clock::uptime()});
        // Each lasting verb keeps a connection open, so the ends come once the fault has struck as many as still run;
        // from a server that refuses, at once.
        const auto hasStruck = [&] {
            const auto running = std::ranges::count_if(
                started, [](const Started& each) { return !each.status && each.verb->ending != Ending::byItself; });
            return fault.kind == Kind::refuse || display.struck() >= running;
        };
        bool hasEnded = false;
        const Deadline giveUp(patience);
        while (!giveUp.hasPassed() && std::ranges::any_of(started, [](const Started& each) { return !each.status; })) {
            noteEnds(started);
            if (!hasEnded && hasStruck()) {
                hasEnded = true;
                for (Started& each : started) {
                    if (each.status || each.verb->ending == Ending::byItself) continue;
                    each.verb->ending == Ending::input ? each.program.closeInput() : each.program.signal(SIGTERM);
                    each.since = Clock::uptime();
                }
            }
            sleepFor(5ms);
        }
        for (Started& each : started) {
            const std::string name = std::string(label) + ": " + describe(*each.verb);
            if (!each.status) {
                ADD_FAILURE() << name << " did not end";
                continue;
            }
            EXPECT_LT(each.took, bound) << name;
            const std::string errors = each.program.errors();
            const auto lines = std::ranges::count(errors, '\n');
            std::cout << name << " -> " << each.status->code << " in " << each.took.count() << " s: " << errors << "\n";
            // A signal ends a verb as it would any other process, and ends it only when sent.
            if (each.status->signal) {
                EXPECT_EQ(each.status->signal, SIGTERM) << name;
                EXPECT_EQ(each.verb->ending, Ending::signal) << name;
            }
            // A failure and a missing display come with their reason, besides what the verb says on its way, but no
            // flood. What a healthy server answered, such as a window not found, is the verb's own affair.
            if (std::set{Status::failed, Status::unavailable, Status::noScreenPermission}.contains(each.status->code)) {
                EXPECT_THAT(lines, testing::AllOf(testing::Ge(1), testing::Le(2))) << name << errors;
            }
        }
    }
}

// A display on a host whose name the resolver never answers for ends each verb as a server that never answers does:
// within its bound, with the same status and no more lines. The resolver is one of the verbs' own, on the loopback
// interface of a network of theirs, and takes many seconds to give up.
TEST(FailingDisplay, AHostNameThatNoResolverAnswersIsASilentServer) {
    Desktop desktop;
    const TcpDisplay silent(desktop.environment.at("DISPLAY"), {Kind::stall, 0s});
    const std::vector<Verb> some = {
        {{"windows"}, Ending::byItself},
        {{"displays"}, Ending::byItself},
        {{"capture", "screenshot"}, Ending::byItself},
        {{"screen-stream"}, Ending::input},
        {{"clipboard-watch"}, Ending::signal},
    };
    // For each verb, against the silent server and then on the unanswered name.
    std::vector<Started> started;
    started.reserve(2 * some.size());
    for (const Verb& run : some) {
        desktop.environment["DISPLAY"] = silent.name();
        started.push_back({&run, desktop.startHelper(run.words), Clock::uptime()});
        desktop.environment["DISPLAY"] = "display.example:0";
        Words words = run.words;
        words.insert(words.begin(), {Paths::fixture("SilentNameServer"), Paths::program("TolviHelper")});
        started.push_back({&run, desktop.start(words), Clock::uptime()});
    }
    // The lasting verbs are ended while they wait for the server or the name.
    sleepFor(300ms);
    for (Started& each : started) {
        if (each.verb->ending == Ending::byItself) continue;
        each.verb->ending == Ending::input ? each.program.closeInput() : each.program.signal(SIGTERM);
        each.since = Clock::uptime();
    }
    const Deadline giveUp(patience);
    while (!giveUp.hasPassed() && std::ranges::any_of(started, [](const Started& each) { return !each.status; })) {
        noteEnds(started);
        sleepFor(5ms);
    }
    for (std::size_t i = 0; i < started.size(); i += 2) {
        const Started& server = started[i];
        const Started& name = started[i + 1];
        const std::string label = describe(*name.verb);
        if (!server.status || !name.status) {
            ADD_FAILURE() << label << " did not end:\n" << name.program.errors();
            continue;
        }
        std::cout << label << " -> " << name.status->code << " in " << name.took.count() << " s\n"
                  << name.program.errors();
        EXPECT_LT(name.took, bound) << label;
        // The name costs the process one wait, as the server does, however many connections it opens.
        EXPECT_LT(name.took, server.took + 600ms) << label;
        EXPECT_EQ(name.status->code, server.status->code) << label << name.program.errors();
        EXPECT_EQ(name.status->signal, server.status->signal) << label;
        EXPECT_EQ(std::ranges::count(name.program.errors(), '\n'), std::ranges::count(server.program.errors(), '\n'))
            << label << name.program.errors() << server.program.errors();
    }
}

} // namespace
} // namespace tolvi::test
