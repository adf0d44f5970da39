#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QPoint;
class QWidget;

namespace tolvi::PopupMenu {

/// One with no title is a separator.
struct Item {
    std::string title;
    std::function<void()> action;
    bool isEnabled = true;
    std::optional<bool> isChecked;
    std::string toolTip;
};

/// Returns at once. The menu shows the items as they are now, and is gone when it closes.
void show(
    const std::vector<Item>& items, QWidget& owner, QPoint position, std::function<void()> closed = [] {});

} // namespace tolvi::PopupMenu
