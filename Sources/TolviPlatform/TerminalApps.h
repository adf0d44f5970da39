#pragma once

#include "TolviBase/System/Environment.h"
#include "TolviBase/Values/Arguments.h"
#include "TolviPlatform/Apps.h"

namespace tolvi {

class TerminalApps {
public:
    virtual ~TerminalApps() = default;

    struct Request {
        std::string app; ///< "Terminal", "iTerm2" or "Ghostty".
        Path folder;
        Words command;
        bool thenShell = false; ///< The user's shell takes over when the command ends.
        bool fullScreen = false;
    };
    struct Result {
        /// `closed`: the window showed and went before it could be brought forward, as when its command ends at once.
        enum class Status { opened, closed, notInstalled, failed };
        Status status = Status::failed;
        Pid pid = 0; ///< Of the app that shows the window.
    };
    /// Returns once the new window is there.
    virtual Result open(const Request& request) = 0;

    /// The words of `--app` as a usage names them, with what each opens where that is not the app itself.
    virtual std::string_view appChoices() = 0;

    /// The processes that read from the pseudo-terminal of this number.
    virtual std::vector<Pid> processesOn(int terminal) = 0;
};

} // namespace tolvi
