#pragma once

#include <QBasicTimer>
#include <QWidget>

namespace tolvi {

/// An indeterminate progress indicator. It costs nothing while it is hidden.
class Spinner : public QWidget {
public:
    static constexpr int small = 16;
    static constexpr int mini = 12;

    explicit Spinner(int side);

private:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void timerEvent(QTimerEvent*) override;

    QBasicTimer timer_;
    int leadingSpoke_ = 0;
};

} // namespace tolvi
