#pragma once

#include "Support/Desktop.h"
#include "TolviBase/Values/Geometry.h"

namespace tolvi::test {

/// What a screen reader finds on a desktop, over its accessibility bus.
class Accessibles {
public:
    struct Element {
        std::string name;
        Rect frame; ///< On the screen.
        bool isWindow = false;
        bool isChecked = false;
        bool isActive = false; ///< Of the window that has the focus.
        std::string window;    ///< The name of the one that it lies in.
    };

    explicit Accessibles(const Desktop& desktop);
    ~Accessibles();

    /// Every named element that is showing, each window before its content. Menus are not among them.
    std::vector<Element> showing();

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

} // namespace tolvi::test
