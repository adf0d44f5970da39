#pragma once

#include "Support/Desktop.h"

namespace tolvi::test {

/// A picture over the whole screen, "text", "noise" or "clock", that can be set moving, over a number of other windows:
/// managed by the window manager and beneath it, or bypassing the manager as menus do, and above it.
class Scenery {
public:
    enum class Others { managed, unmanaged };

    Scenery(Desktop& desktop, const std::string& kind, int others = 0, Others how = Others::managed)
        : program_(desktop.start({Paths::fixture("Scenery"), kind, std::to_string(others),
                                  how == Others::managed ? "managed" : "unmanaged"})) {
        // It answers once the window manager has taken its windows, which takes openbox about a minute for 1000.
        static_cast<void>(program_.hasOutput(patience + others * 0.2s));
        program_.readLine();
    }

    Program& program() { return program_; }

    void toggleMotion() {
        program_.writeLine("");
        program_.readLine();
    }

private:
    Program program_;
};

} // namespace tolvi::test
