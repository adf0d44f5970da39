#include "TolviPanel/Controls/ScrollView.h"

#include "TolviMascot/Drawing.h"
#include "TolviPanel/Style/Theme.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>

namespace tolvi {
namespace {

constexpr int indicatorWidth = 12;

/// The face of a scroll bar that is itself hidden.
class Indicator final : public QWidget {
public:
    Indicator(QScrollBar& bar, QWidget* parent) : QWidget(parent), bar_(bar) {
        setAttribute(Qt::WA_Hover);
        hide();
        connect(&bar, &QScrollBar::valueChanged, this, [this] { update(); });
        connect(&bar, &QScrollBar::rangeChanged, this, [this](int, int maximum) {
            setVisible(maximum > 0);
            update();
        });
    }

private:
    static constexpr double endInset = 8;
    static constexpr double thumbWidth = 4;

    /// Points of track to a point of content.
    double scale() const { return (height() - 2 * endInset) / (height() + bar_.maximum()); }
    QRectF thumb() const {
        return {(width() - thumbWidth) / 2, endInset + bar_.value() * scale(), thumbWidth, height() * scale()};
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(Drawing::roundedRect(thumb(), thumbWidth / 2),
                         Theme::secondary.faded(underMouse() ? 0.8 : 0.45).in(*this));
    }

    void mousePressEvent(QMouseEvent* event) override {
        grip_ = event->position().y() - thumb().top();
        if (grip_ < 0 || grip_ > thumb().height()) grip_ = thumb().height() / 2;
        mouseMoveEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        bar_.setValue(qRound((event->position().y() - grip_ - endInset) / scale()));
    }

    void wheelEvent(QWheelEvent* event) override { QCoreApplication::sendEvent(&bar_, event); }

    QScrollBar& bar_;
    double grip_ = 0; ///< From the top of the thumb to the pointer.
};

} // namespace

ScrollView::ScrollView(QWidget* content) : indicator_(new Indicator(*verticalScrollBar(), this)) {
    setFrameShape(NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(content);
    content->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

void ScrollView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    indicator_->setGeometry(width() - indicatorWidth, 0, indicatorWidth, height());
}

} // namespace tolvi
