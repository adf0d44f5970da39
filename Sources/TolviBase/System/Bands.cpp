#include "TolviBase/System/Bands.h"

namespace tolvi {

Bands::Bands(int helpers) {
    for (int number = 1; number <= helpers; ++number) helpers_.emplace_back([this, number] { serve(number); });
}

Bands::~Bands() {
    {
        const std::scoped_lock lock(mutex_);
        isEnding_ = true;
    }
    started_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
}

void Bands::run(const std::function<void(int)>& band) {
    {
        const std::scoped_lock lock(mutex_);
        band_ = &band;
        unfinished_ = static_cast<int>(helpers_.size());
        ++round_;
    }
    started_.notify_all();
    band(0);
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return unfinished_ == 0; });
    band_ = nullptr;
}

void Bands::serve(int number) {
    std::uint64_t done = 0;
    std::unique_lock lock(mutex_);
    while (true) {
        started_.wait(lock, [&] { return isEnding_ || round_ != done; });
        if (isEnding_) return;
        done = round_;
        const auto* band = band_;
        lock.unlock();
        (*band)(number);
        lock.lock();
        if (--unfinished_ == 0) finished_.notify_one();
    }
}

} // namespace tolvi
