#include "TolviMascot/Animation/TolviMascotView.h"

#include "TolviMascot/Animation/MascotRenderer.h"

#include <QPainter>

namespace tolvi {
namespace {

constexpr int frameMs = 17;

} // namespace

TolviMascotView::TolviMascotView(MascotState state, const MascotLook& look, DesktopPreferences& preferences,
                                 QWidget* parent)
    : QWidget(parent), preferences_(preferences), state_(state), engine_(state, look, MascotEngine::nowMS()) {
    setAccessibleName("Tolvi");
}

void TolviMascotView::setState(MascotState state) {
    if (std::exchange(state_, state) != state) engine_.set(state, MascotEngine::nowMS());
}

void TolviMascotView::setLook(const MascotLook& look) {
    engine_.setLook(look, MascotEngine::nowMS());
}

void TolviMascotView::paintEvent(QPaintEvent*) {
    const double now = MascotEngine::nowMS();
    const bool reducedMotion = preferences_.reducesMotion();
    QPainter painter(this);
    MascotRenderer::draw(painter, size(), engine_.tick(now, reducedMotion), engine_, now, reducedMotion);
}

void TolviMascotView::showEvent(QShowEvent*) {
    frames_.start(frameMs, Qt::PreciseTimer, this);
}

void TolviMascotView::hideEvent(QHideEvent*) {
    frames_.stop();
}

void TolviMascotView::timerEvent(QTimerEvent*) {
    update();
}

} // namespace tolvi
