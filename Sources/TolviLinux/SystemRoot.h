#pragma once

#include "TolviBase/System/Environment.h"

namespace tolvi {

/// Where /sys, /run, /var and /etc are. Tests put a folder in its place with TOLVI_SYSTEM_ROOT, which gives a process
/// no right that it did not have.
inline Path systemRoot() {
    return ThisProcess::variable("TOLVI_SYSTEM_ROOT").value_or("/");
}

} // namespace tolvi
