// A module that takes a while to load and offers nothing.

#include <chrono>
#include <thread>

namespace {

[[gnu::constructor]] void loadSlowly() {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

} // namespace
