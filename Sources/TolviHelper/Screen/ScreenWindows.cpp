#include "TolviHelper/Screen/ScreenWindows.h"

namespace tolvi {

ScreenWindows::Rows ScreenWindows::rows() {
    const Deadline expiry(maxAge);
    auto list = windows_.list(Windows::Scope::onScreen);
    if (list) std::erase_if(*list, [](const WindowRow& row) { return row.layer == WindowLayer::desktop; });
    const std::scoped_lock lock(mutex_);
    cached_ = list ? std::make_shared<const std::vector<WindowRow>>(std::move(*list)) : nullptr;
    expiry_ = expiry;
    return cached_;
}

ScreenWindows::Rows ScreenWindows::recentRows() {
    {
        const std::scoped_lock lock(mutex_);
        if (cached_ && !expiry_.hasPassed()) return cached_;
    }
    return rows();
}

} // namespace tolvi
