#pragma once

#include "TolviCore/Input/HeldKeys.h"
#include "TolviCore/Input/InputDaemonWire.h"
#include "TolviCore/System/ControlCommand.h"
#include "TolviHelper/Input/Actions.h"
#include "TolviHelper/OutputLines.h"

namespace tolvi {

/// The input verbs, served to the host over lines by one process. It can hold keys between requests, and so it owes
/// their release on every way out.
class InputDaemon {
public:
    using Control = std::function<Actions::Outcome(const ControlCommand&)>;

    InputDaemon(Keyboard& keyboard, Pointer& pointer, Focus& focus, Control control)
        : keyboard_(keyboard), pointer_(pointer), focus_(focus), control_(std::move(control)) {}

    /// Serves until the input ends, the output closes or a termination signal comes. A host that stops reading holds
    /// up none of these.
    [[noreturn]] void run();

    /// Takes a request's words, verb first.
    Actions::Outcome perform(Arguments argv);

private:
    /// Nothing when the words do not fit the verb.
    std::optional<Actions::Outcome> tryPerform(Arguments argv);
    Actions::Outcome keyDown(const Hotkey& hotkey);
    Actions::Outcome keyUp(const Hotkey& hotkey);
    Actions::Outcome releaseAll(const Words& keys);
    void releaseHeld();

    void answer(const InputDaemonWire::Request& request);
    void write(std::string_view line);
    [[noreturn]] void end();

    Keyboard& keyboard_;
    Pointer& pointer_;
    Focus& focus_;
    Control control_;
    HeldKeys held_;
    std::optional<OutputLines> output_;
};

} // namespace tolvi
