// The keyboard library's functions, bound on first use: only the verbs that read the text of keys call it.

#include "TolviHelper/Startup/LazyLibrary.h"

#include <xkbcommon/xkbcommon.h>

TOLVI_LAZY_LIBRARY(keyboard, "libxkbcommon.so.0")

TOLVI_LAZY(keyboard, uint32_t, xkb_keysym_to_utf32, (xkb_keysym_t keysym), (keysym))
