#pragma once

#include "Support/StubService.h"

namespace tolvi::test {

/// Stands in for logind, with one session that starts unlocked and at the console.
class StubLoginService : public StubService {
public:
    explicit StubLoginService(const Sandbox& sandbox);

    // Each also sends the signal that the real service would.
    void setLocked(bool isLocked) { change("LockedHint", isLocked); }
    void setOnConsole(bool isOnConsole) { change("Active", isOnConsole); }
    void announceSleep();

private:
    void change(const std::string& property, bool value);
};

} // namespace tolvi::test
