#pragma once

#include "TolviBase/System/FileDescriptor.h"

namespace tolvi::PowerDaemon {

inline void log(std::string_view message) {
    logLine("TolviPowerDaemon: " + std::string(message));
}

} // namespace tolvi::PowerDaemon
