#pragma once

#include "Support/Desktop.h"

namespace tolvi::test {

/// A picture over the whole screen, "text" or "noise", that can be set moving.
class Scenery {
public:
    Scenery(Desktop& desktop, const std::string& kind) : program_(desktop.start({Paths::fixture("Scenery"), kind})) {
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
