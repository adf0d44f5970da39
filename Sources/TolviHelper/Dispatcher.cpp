// The helper's vocabulary. Verb names and usage texts are the contract with the host.
//
// A row reads the words after its verb and hands the result, with the ports it needs, to the handler. A row that
// does not look at the words ignores them.

#include "TolviHelper/Dispatcher.h"

#include "TolviBase/System/FileDescriptor.h"
#include "TolviHelper/Exit.h"
#include "TolviHelper/Input/Actions.h"
#include "TolviHelper/Input/Gaze.h"

#include <algorithm>

namespace tolvi {
namespace {

struct Call {
    Arguments words;
    Platform& platform;

    void expectWords(std::size_t count, std::string_view usage) const {
        if (words.size() != count) fail(usage);
    }
};

struct Verb {
    std::string_view name;
    void (*run)(const Call&);
};

// clang-format off
constexpr Verb verbs[] = {
    // Keyboard and pointer
    {"hotkey", [](const Call& call) {
        const auto hotkey = require(Hotkey::parse(call.words), "bad hotkey");
        Actions::finish(Actions::press(call.platform.keyboard(), hotkey, KeyPhase::tap));
    }},
    {"gaze-probe", [](const Call& call) {
        call.expectWords(0, "usage: gaze-probe");
        Gaze::probe(call.platform.userSession());
    }},
    {"pointer-to", [](const Call& call) {
        const auto target = require(PointerTarget::parse(call.words), "usage: pointer-to <x> <y>");
        Gaze::movePointer(call.platform.userSession(), call.platform.pointer(), target);
    }},
    {"display-wake", [](const Call& call) {
        call.expectWords(0, "usage: display-wake");
        if (!call.platform.userSession().declareUserActivity()) leave(Status::failed);
    }},

    // Browsers

    // Apps and Dock

    // Windows and displays

    // Screen stream

    // Sound

    // Camera

    // Power

    // System services

    // Terminals
};
// clang-format on

} // namespace

int Dispatcher::run(Arguments words, Platform& platform) try {
    const auto* verb = words.empty() ? std::end(verbs) : std::ranges::find(verbs, words.front(), &Verb::name);
    if (verb == std::end(verbs)) fail("unknown verb");
    verb->run({words.subspan(1), platform});
    return Status::done;
} catch (const Exit& exit) {
    if (!exit.message.empty()) logLine(exit.message);
    return exit.status;
} catch (const std::exception& error) {
    logLine(words.front() + ": " + error.what());
    return Status::failed;
}

} // namespace tolvi
