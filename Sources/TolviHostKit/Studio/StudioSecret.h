#pragma once

#include "TolviBase/System/Environment.h"
#include "TolviBase/System/FileDescriptor.h"

/// The secret of one launch of the host. It travels on the host's standard input alone: an environment or an argument
/// list can be read by other processes.
namespace tolvi::StudioSecret {

inline constexpr const char* stdinFlagKey = "TOLVI_STUDIO_STDIN";
inline constexpr const char* legacyEnvironmentKey = "TOLVI_STUDIO_TICKET";

/// 64 lower-case hexadecimal digits.
std::string generate();
Environment environment(Environment inherited);
std::string stdinLine(std::string_view secret);
/// Closes the pipe in every case, and raises no signal when nobody reads it.
bool send(std::string_view secret, FileDescriptor pipe);

} // namespace tolvi::StudioSecret
