#pragma once

#include "TolviBase/System/Environment.h"

#include <cstdint>
#include <vector>

/// What the kernel says about any process.
namespace tolvi::Processes {

struct Record {
    std::int32_t parent = 0;
    bool hasEnded = false;      ///< It only waits to be reaped.
    std::int64_t startedUs = 0; ///< Since the machine started.
};

std::optional<Record> record(std::int32_t pid);
/// Microseconds since 1970. The kernel's own figure, because one worked out from two clocks differs at each reading.
std::optional<std::int64_t> bootTimeUs();

/// Nothing for a process that guards its memory, as password managers do, or that is another user's.
std::optional<Path> executable(std::int32_t pid);
/// The file name of the program, which can be read also where `executable` cannot.
std::string programName(std::int32_t pid);
/// Its command line, the program first. Nothing for a process that has gone or cannot be read.
std::optional<std::vector<std::string>> arguments(std::int32_t pid);

} // namespace tolvi::Processes
