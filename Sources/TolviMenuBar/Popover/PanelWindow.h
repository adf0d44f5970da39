#pragma once

#include "TolviBase/System/Clock.h"
#include "TolviBase/Values/Geometry.h"

#include <functional>

#include <QWidget>

namespace tolvi {

/// The window of the quick panel, beside the status item and never captured. It closes on Escape and when another
/// window takes the focus, so while it is visible nothing covers it.
class PanelWindow : public QWidget {
public:
    PanelWindow(QWidget* content, std::function<void(bool visible)> visibilityChanged);

    /// For a press on the status item, which has that frame on the screen.
    void toggle(const Rect& itemFrame);
    /// What the desktop's bars leave of the status item's screen.
    double visibleHeight() const { return room().height(); }
    /// On the screen, for a control's frame in this window. At the pointer for an empty frame.
    QPoint menuAnchor(const Rect& control) const;

private:
    QRect room() const;
    void place();
    void dismiss();
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

    std::function<void(bool)> visibilityChanged_;
    QRect item_;
    std::optional<Seconds> lostFocusAt_;
};

} // namespace tolvi
