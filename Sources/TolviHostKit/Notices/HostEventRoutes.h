#pragma once

#include "TolviHostKit/Notices/HUDFormatter.h"

namespace tolvi {

/// The parts of the application that events go to. One that is left out ignores its events.
struct HostEventRoutes {
    using Handler = std::function<void(const HostEvent&)>;

    Translator translate = [](std::string_view, std::string_view english) { return std::string(english); };
    /// The user's switch for notices.
    std::function<bool()> noticesEnabled = [] { return true; };

    Handler onMic;      ///< Consent, started, stopped and driver.
    Handler onCamera;   ///< The same four.
    Handler onTerminal; ///< State, approval, approval ended and permission help.
    Handler onAgentScreen;
    Handler onRemotePair; ///< Consent and ended.
    Handler onUpdate;     ///< Install always; available, ready and installed while notices are on.

    std::function<void(const HUDMessage&)> showPill;
    std::function<void(const HUDMessage&, const DropNotice&)> showDrop;

    /// Hides the pill, the drop notice and the update notice.
    std::function<void()> onNoticesDisabled;
    /// Takes down what only a later event would have: the terminal banner, the agent notice, and the pills and consent
    /// prompts of the microphone and the camera.
    std::function<void()> onStreamEnded;

    /// Hands the event to its owner, and then shows its notice.
    void route(const HostEvent& event) const;
};

} // namespace tolvi
