#include "TolviHostKit/Launch/OutputDecoder.h"

#include "TolviBase/Values/Text.h"

#include <algorithm>
#include <bit>

namespace tolvi {
namespace {

/// The number of bytes at the end that begin a character and do not complete it.
std::size_t unfinishedLength(std::string_view bytes) {
    constexpr std::size_t longestCharacter = 4;
    for (std::size_t back = 1; back <= std::min(bytes.size(), longestCharacter - 1); ++back) {
        // A first byte has as many leading ones as its character has bytes; a later byte has one.
        const std::size_t ones = std::countl_one(static_cast<unsigned char>(bytes[bytes.size() - back]));
        if (ones != 1) return ones > back && ones <= longestCharacter ? back : 0;
    }
    return 0;
}

} // namespace

std::string OutputDecoder::feed(std::string_view bytes) {
    unfinished_.append(bytes);
    const std::size_t complete = unfinished_.size() - unfinishedLength(unfinished_);
    std::string text = Text::repaired(std::string_view(unfinished_).substr(0, complete));
    unfinished_.erase(0, complete);
    return text;
}

} // namespace tolvi
