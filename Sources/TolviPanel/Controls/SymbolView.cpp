#include "TolviPanel/Controls/SymbolView.h"

#include "TolviMascot/Drawing.h"
#include "TolviPanel/Controls/Accessibility.h"
#include "TolviPanel/Style/Fonts.h"
#include "TolviPanel/Style/Symbols.h"

namespace tolvi {

SymbolView::SymbolView(std::string_view name, const QFont& font, Theme::Color color) : name_(name), color_(color) {
    Accessibility::hide(*this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(font);
}

SymbolView* SymbolView::inColumn(std::string_view name, const QFont& font, Theme::Color color) {
    auto* view = new SymbolView(name, font, color);
    view->setFixedWidth(columnWidth);
    return view;
}

SymbolView* SymbolView::chevron(Theme::Color color) {
    return new SymbolView("chevron.right", Fonts::system(9, Fonts::bold), color);
}

void SymbolView::setName(std::string_view name) {
    if (std::exchange(name_, name) != name) update();
}

void SymbolView::setColor(Theme::Color color) {
    if (std::exchange(color_, color) != color) update();
}

void SymbolView::setRotation(double degrees) {
    if (std::exchange(rotation_, degrees) != degrees) update();
}

QSize SymbolView::sizeHint() const {
    const int side = Symbols::side(font()) + 2;
    return {side, side};
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPointF center = QRectF(rect()).center();
    if (rotation_ != 0) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        Drawing::rotateAbout(painter, center, rotation_);
    }
    Symbols::draw(painter, name_, center, font(), color_.in(*this));
}

} // namespace tolvi
