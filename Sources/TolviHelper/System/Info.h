#pragma once

#include "TolviPlatform/ImageCodec.h"
#include "TolviPlatform/Keyboard.h"
#include "TolviPlatform/Machine.h"
#include "TolviPlatform/MediaPlayers.h"
#include "TolviPlatform/Power.h"
#include "TolviPlatform/WindowCapture.h"

/// The verbs that only report. What is not known is left out of the line.
namespace tolvi::Info {

void nowPlaying(MediaPlayers& players);
void artwork(MediaPlayers& players, ImageCodec& codec);
void stats(Machine& machine, Power& power);
void permissions(Keyboard& keyboard, WindowCapture& capture);
void firewall(Machine& machine, const Path& program);

} // namespace tolvi::Info
