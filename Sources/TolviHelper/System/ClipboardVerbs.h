#pragma once

#include "TolviPlatform/Clipboard.h"

namespace tolvi::ClipboardVerbs {

void get(Clipboard& clipboard);
/// Takes UTF-8 text on standard input.
void set(Clipboard& clipboard);
/// Until the host has gone or has closed the output.
void watch(Clipboard& clipboard);

} // namespace tolvi::ClipboardVerbs
