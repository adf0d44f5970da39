#pragma once

#include <QWidget>

namespace tolvi::test {

/// The widget on show with that accessible name, or null. A control comes before the texts that repeat its name.
inline QWidget* findControl(const QWidget& window, const std::string& name) {
    QWidget* text = nullptr;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window) || widget->accessibleName().toStdString() != name) continue;
        if (widget->inherits("QAbstractButton")) return widget;
        if (!text) text = widget;
    }
    return text;
}

} // namespace tolvi::test
