#pragma once

#include "TolviCore/Windows/WindowFrame.h"
#include "TolviPlatform/Displays.h"
#include "TolviPlatform/Pointer.h"
#include "TolviPlatform/UserSession.h"

namespace tolvi::Arrange {

void displays(Displays& displays);

/// Ends the verb unless the app runs, is the one that the host named, and may be arranged.
RunningApp owner(Apps& apps, const AppTarget& target);

/// Ends the verb without the Accessibility permission, and an automatic one while the user is away or in mid-drag.
void checkMoment(Windows& windows, UserSession& session, Pointer& pointer, const FrameRequest& request);
/// Gives where the window really is, which its own limits may make another place than was asked for.
FrameRecord frame(Windows& windows, Apps& apps, const FrameRequest& request);

bool isButtonHeld(Pointer& pointer);

} // namespace tolvi::Arrange
