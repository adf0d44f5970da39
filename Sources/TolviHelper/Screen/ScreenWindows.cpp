#include "TolviHelper/Screen/ScreenWindows.h"

namespace tolvi {

ScreenWindows::Rows ScreenWindows::rows() {
    const Rows listed = windows_.onScreen();
    const std::scoped_lock lock(mutex_);
    if (listed == listed_) return rows_;
    listed_ = listed;
    if (!listed) return rows_ = nullptr;
    auto rows = std::make_shared<std::vector<WindowRow>>(*listed);
    std::erase_if(*rows, [](const WindowRow& row) { return row.layer == WindowLayer::desktop; });
    return rows_ = std::move(rows);
}

} // namespace tolvi
