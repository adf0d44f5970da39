#pragma once

#include "TolviCore/Input/GazeProbe.h"
#include "TolviPlatform/Pointer.h"
#include "TolviPlatform/UserSession.h"

namespace tolvi::Gaze {

void probe(UserSession& session);
/// Refuses while the screen is locked.
void movePointer(UserSession& session, Pointer& pointer, PointerTarget target);

} // namespace tolvi::Gaze
