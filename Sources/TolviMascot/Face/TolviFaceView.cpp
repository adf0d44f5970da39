#include "TolviMascot/Face/TolviFaceView.h"

#include "TolviMascot/Drawing.h"
#include "TolviMascot/Face/TolviFaceRenderer.h"

namespace tolvi {

TolviFaceView::TolviFaceView(const TolviFaceColors& colors, MascotMouth mouth, double cornerRadius, QWidget* parent)
    : QWidget(parent), colors_(colors), mouth_(mouth), cornerRadius_(cornerRadius) {
    setAccessibleName("Tolvi");
}

void TolviFaceView::setLook(const TolviFaceColors& colors, MascotMouth mouth) {
    if (colors == colors_ && mouth == mouth_) return;
    colors_ = colors;
    mouth_ = mouth;
    update();
}

void TolviFaceView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Drawing::enterDesignSpace(painter, size());
    TolviFaceRenderer::draw(painter, colors_, mouth_, cornerRadius_);
}

} // namespace tolvi
