#include "TolviPanel/Controls/Card.h"

#include "TolviMascot/Drawing.h"
#include "TolviPanel/Controls/Accessibility.h"

namespace tolvi {

void Plate::paint(QWidget& widget) const {
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = widget.rect();
    if (fill.opacity > 0) painter.fillPath(Drawing::roundedRect(bounds, radius), fill.in(widget));
    if (outline.opacity > 0) {
        painter.strokePath(Drawing::roundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5),
                           QPen(outline.in(widget), 1));
    }
}

Card::Card(Plate plate) : plate_(plate) {
    Accessibility::setRole(*this, QAccessible::Grouping);
}

void Card::setPlate(const Plate& plate) {
    if (std::exchange(plate_, plate) != plate) update();
}

void Card::paintEvent(QPaintEvent*) {
    plate_.paint(*this);
}

} // namespace tolvi
