#pragma once

// Each fuzzing program serves several readers of outside bytes. The first byte of an input picks the reader, and the
// rest is what it reads. Readers that receive their bytes in pieces are fed twice, whole and cut where the bytes
// say, and must give the same either way.

#include "TolviBase/Values/Bytes.h"

#include <cstdlib>
#include <vector>

namespace tolvi::fuzz {

using Reader = void (*)(ByteView);

/// Hands the input, but for its first byte, to the reader that the first byte picks.
template <std::size_t count>
int serve(const std::uint8_t* data, std::size_t size, const Reader (&readers)[count]) {
    if (size > 0) readers[data[0] % count](ByteView(data + 1, size - 1));
    return 0;
}

/// Pieces of 1 to 16 bytes, their lengths taken from the bytes themselves.
inline std::vector<ByteView> pieces(ByteView bytes) {
    std::vector<ByteView> result;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = std::min<std::size_t>(1 + bytes[at] % 16, bytes.size() - at);
        result.push_back(bytes.subspan(at, length));
        at += length;
    }
    return result;
}

/// A broken promise of the code under test: the fuzzer records the input that led here.
[[noreturn]] inline void broken() {
    std::abort();
}

inline void expect(bool condition) {
    if (!condition) broken();
}

} // namespace tolvi::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
