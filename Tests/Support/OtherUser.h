#pragma once

#include "Support/Sandbox.h"

namespace tolvi::test {

/// Another user of the machine: `nobody`, which a clean Debian has. Acting as them takes root, as the tests run in CI.
namespace OtherUser {

inline constexpr std::uint32_t id = 65534;

/// Whether this process may act as them.
bool isPossible();
/// The command, run as them, with no groups.
Words running(Words words);
/// Their socket on the loopback address and that UDP port, until the program ends.
Program holdUdpPort(Sandbox& sandbox, std::uint16_t port);

} // namespace OtherUser
} // namespace tolvi::test
