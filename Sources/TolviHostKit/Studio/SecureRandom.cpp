#include "TolviHostKit/Studio/SecureRandom.h"

#include <random>

#include <unistd.h>

namespace tolvi::SecureRandom {

int system(std::span<std::uint8_t> buffer) {
    return getentropy(buffer.data(), buffer.size());
}

Bytes bytes(std::size_t count, const Source& source) {
    Bytes result(count);
    if (source(result) == 0) return result;
    std::random_device device;
    for (std::uint8_t& byte : result) byte = static_cast<std::uint8_t>(device());
    return result;
}

} // namespace tolvi::SecureRandom
