#pragma once

#include "TolviBase/Values/Bytes.h"

#include <functional>

namespace tolvi::SecureRandom {

/// Fills a buffer and gives 0, or fails with another status.
using Source = std::function<int(std::span<std::uint8_t>)>;

int system(std::span<std::uint8_t> buffer);

/// When the source fails, the standard library's random device fills in.
Bytes bytes(std::size_t count, const Source& source = system);

} // namespace tolvi::SecureRandom
