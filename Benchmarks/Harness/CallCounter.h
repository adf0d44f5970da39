#pragma once

#include <cstdint>
#include <functional>

namespace tolvi::bench {

/// What a piece of code asked of the C library on the calling thread. The counts come from the benchmark program's
/// own allocator and mutex entries, which stand in front of the C library's for the whole process.
struct CallCount {
    std::uint64_t allocations = 0; ///< malloc, calloc, realloc and the aligned forms, so also `new`.
    std::uint64_t locks = 0;       ///< Mutexes locked or tried.
};

/// Throws when the counters cannot see the calls, as when a sanitizer has taken the allocator over.
CallCount countCalls(const std::function<void()>& action);

} // namespace tolvi::bench
