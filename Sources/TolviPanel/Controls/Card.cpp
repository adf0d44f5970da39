#include "TolviPanel/Controls/Card.h"

#include "TolviMascot/Drawing.h"
#include "TolviPanel/Controls/Accessibility.h"

namespace tolvi {

void Plate::paint(QWidget& widget) const {
    if (fill.opacity == 0 && outline.opacity == 0) return;
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    // The fill ends in the middle of an outline, or it would shine through the outline's soft outer edge.
    const double inset = outline.opacity > 0 ? 0.5 : 0;
    const QPainterPath shape =
        Drawing::roundedRect(QRectF(widget.rect()).adjusted(inset, inset, -inset, -inset), radius - inset);
    if (fill.opacity > 0) painter.fillPath(shape, fill.in(widget));
    if (outline.opacity > 0) painter.strokePath(shape, QPen(outline.in(widget), 1));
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
