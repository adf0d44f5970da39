#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvi {

/// Cuts one response of server-sent events into the data texts of its events. Only the `data` field counts, and what
/// outgrows a limit is dropped in silence.
class SSEParser {
public:
    /// The longest unfinished line that is carried to the next chunk, in bytes.
    static constexpr std::size_t lineMax = 16384;
    static constexpr std::size_t eventMax = 32768;

    /// The events that this chunk completes. It may end anywhere.
    std::vector<std::string> feed(std::string_view chunk);

private:
    void consume(std::string_view line, std::vector<std::string>& events);

    std::string buffer_;
    std::string data_; ///< Each value so far, with a line feed after it.
    bool dropping_ = false;
};

} // namespace tolvi
