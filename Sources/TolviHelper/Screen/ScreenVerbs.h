#pragma once

#include "TolviBase/Values/Arguments.h"
#include "TolviPlatform/Platform.h"
#include "TolviScreen/Receive/ScreenReceiveArgs.h"

namespace tolvi {

namespace ScreenStream {
/// The host reads only packets, so bad words are answered with one too.
[[noreturn]] void run(Arguments words, Platform& platform);
} // namespace ScreenStream

namespace ScreenReceive {
/// Decodes the stream on standard input to its end, and writes what it measured on standard error.
void run(const ScreenReceiveArgs& args, VideoCodecs& codecs);
} // namespace ScreenReceive

} // namespace tolvi
