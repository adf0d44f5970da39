#pragma once

#include "TolviBase/Values/Encoding.h"

#include <algorithm>

namespace tolvi::test {

/// The bytes that hexadecimal digits spell, with spaces between them for legibility. A typo fails the test.
inline Bytes hex(std::string text) {
    std::erase(text, ' ');
    return Hex::decode(text).value();
}

} // namespace tolvi::test
