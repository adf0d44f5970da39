#include "TolviHelper/Input/Gaze.h"

#include "TolviCore/Output.h"
#include "TolviCore/SessionLock.h"
#include "TolviHelper/Exit.h"

namespace tolvi::Gaze {

void probe(UserSession& session) {
    const auto age = [](std::optional<Seconds> idle) {
        return idle ? GazeIdle::clean(idle->count()) : GazeIdle::ceiling;
    };
    const IdleTimes idle = session.idleTimes();
    Output::print(GazeIdle{.key = age(idle.keyboard),
                           .pointer = age(idle.pointer),
                           .locked = SessionLock::isLockedOrAway(session.facts()),
                           .asleep = session.isDisplayAsleep()});
}

void movePointer(UserSession& session, Pointer& pointer, PointerTarget target) {
    // Facts that cannot be read at all mean that the display cannot be, which is no lock.
    const auto facts = session.facts();
    if (!facts) leave(Status::unavailable, "pointer-to: no display");
    if (SessionLock::isLockedOrAway(facts)) leave(Status::isProtected);
    if (!pointer.warp({static_cast<double>(target.x), static_cast<double>(target.y)})) {
        leave(Status::failed, "pointer-to: the pointer did not move");
    }
}

} // namespace tolvi::Gaze
