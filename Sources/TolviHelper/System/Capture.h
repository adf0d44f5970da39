#pragma once

#include "TolviPlatform/Displays.h"
#include "TolviPlatform/ImageCodec.h"
#include "TolviPlatform/Preferences.h"
#include "TolviPlatform/ScreenCapture.h"
#include "TolviPlatform/UserSession.h"
#include "TolviPlatform/VideoCodecs.h"

/// Pictures of a whole display, under the screen stream's privacy rules. Files go among the user's downloads.
namespace tolvi::Capture {

struct Ports {
    ScreenCapture& capture;
    Displays& displays;
    UserSession& session;
    ImageCodec& images;
    VideoCodecs& videos;
    Preferences& preferences;
};

void displayThumbnail(const Ports& ports, DisplayId id, int maxWidth);
/// Of the primary display.
void screenshot(const Ports& ports);
/// Records the primary display until the input ends, the host goes, the screen locks or a termination signal comes.
[[noreturn]] void record(const Ports& ports);

} // namespace tolvi::Capture
