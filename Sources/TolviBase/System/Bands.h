#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tolvi {

/// Splits one piece of work into bands done side by side, on threads that stay for the next piece. The caller's thread
/// does the first band. For one caller at a time.
class Bands {
public:
    /// With `helpers` threads beside the caller's.
    explicit Bands(int helpers);
    Bands(const Bands&) = delete;
    Bands& operator=(const Bands&) = delete;
    ~Bands();

    int count() const { return static_cast<int>(helpers_.size()) + 1; }
    /// Calls `band` with each number below `count()` and returns once all have returned. A band must not throw.
    void run(const std::function<void(int)>& band);

private:
    void serve(int number);

    std::mutex mutex_;
    std::condition_variable started_;
    std::condition_variable finished_;
    const std::function<void(int)>* band_ = nullptr;
    std::uint64_t round_ = 0;
    int unfinished_ = 0;
    bool isEnding_ = false;
    std::vector<std::thread> helpers_;
};

} // namespace tolvi
