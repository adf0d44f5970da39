#pragma once

// libxcb's XKB header has a field named like a C++ keyword.
#pragma GCC diagnostic push
#ifdef __clang__
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define explicit explicitField
#include <xcb/xkb.h>
#undef explicit
#pragma GCC diagnostic pop
