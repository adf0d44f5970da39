#pragma once

#include <QWidget>

class QPainterPath;

namespace tolvi {

/// A small window that points up at a control. A click elsewhere or Escape closes it, and it then deletes itself.
class Popover : public QWidget {
public:
    static Popover* open(QWidget* content, QWidget& anchor);

private:
    Popover(QWidget* content, QWidget& anchor);

    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    QPainterPath outline() const;

    int arrowX_ = 0;
};

} // namespace tolvi
