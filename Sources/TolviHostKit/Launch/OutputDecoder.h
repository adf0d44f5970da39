#pragma once

#include <string>
#include <string_view>

namespace tolvi {

/// Turns the reads of a pipe into valid UTF-8. A character that is cut between two reads waits for its rest.
class OutputDecoder {
public:
    std::string feed(std::string_view bytes);

private:
    std::string unfinished_;
};

} // namespace tolvi
