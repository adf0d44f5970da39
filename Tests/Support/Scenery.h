#pragma once

#include "Support/Desktop.h"

namespace tolvi::test {

/// A picture over the whole screen, "text", "noise" or "clock", that can be set moving, over a number of other windows.
class Scenery {
public:
    Scenery(Desktop& desktop, const std::string& kind, int others = 0)
        : program_(desktop.start({Paths::fixture("Scenery"), kind, std::to_string(others)})) {
        program_.readLine();
    }

    void toggleMotion() {
        program_.writeLine("");
        program_.readLine();
    }

private:
    Program program_;
};

} // namespace tolvi::test
