#include "TolviPanel/Controls/Popover.h"

#include "TolviMascot/Drawing.h"
#include "TolviPanel/Controls/Accessibility.h"
#include "TolviPanel/Controls/Stacks.h"
#include "TolviPanel/Style/Theme.h"

#include <QScreen>

namespace tolvi {
namespace {

constexpr int arrowSize = 8;
constexpr int cornerRadius = 10;

} // namespace

Popover* Popover::open(QWidget* content, QWidget& anchor) {
    auto* popover = new Popover(content, anchor);
    popover->show();
    return popover;
}

Popover::Popover(QWidget* content, QWidget& anchor) : QWidget(&anchor, Qt::Popup | Qt::FramelessWindowHint) {
    Accessibility::setRole(*this, QAccessible::Grouping);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_WindowPropagation);
    // Or the click on the anchor that closes it would open it again.
    setAttribute(Qt::WA_NoMouseReplay);
    setPalette(anchor.palette());
    // The margin keeps content that fills its own background off the outline's corners.
    setLayout(Stacks::column(0, {content}, {4, 4 + arrowSize, 4, 4}));
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    const QPoint tip = anchor.mapToGlobal(QPoint(anchor.width() / 2, anchor.height()));
    const QRect room = anchor.screen()->availableGeometry();
    const QSize size = sizeHint();
    const int left = std::max(room.left(), std::min(tip.x() - size.width() / 2, room.right() - size.width()));
    arrowX_ = tip.x() - left;
    move(left, std::min(tip.y(), room.bottom() - size.height()));
}

QPainterPath Popover::outline() const {
    QPainterPath arrow(QPointF(arrowX_ - arrowSize - 1, arrowSize + 1));
    arrow.lineTo(arrowX_, 0);
    arrow.lineTo(arrowX_ + arrowSize + 1, arrowSize + 1);
    return Drawing::roundedRect(rect().adjusted(0, arrowSize, 0, 0), cornerRadius).united(arrow);
}

void Popover::resizeEvent(QResizeEvent*) {
    // A mask works with no compositor, unlike a translucent window.
    setMask(outline().toFillPolygon().toPolygon());
}

void Popover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Theme::bg.in(*this));
    // The mask cuts off the outer half of the line.
    painter.strokePath(outline(), QPen(Theme::popupOutline.in(*this), 2));
}

} // namespace tolvi
