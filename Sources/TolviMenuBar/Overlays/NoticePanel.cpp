#include "TolviMenuBar/Overlays/NoticePanel.h"

#include "TolviPanel/Controls/Accessibility.h"
#include "TolviPlatform/DesktopPreferences.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace tolvi {
namespace {

constexpr int sideMargin = 16;
constexpr int rowGap = 10;
constexpr double outlineWidth = 1.5;
constexpr int entranceDrop = 8;
constexpr int entranceMs = 180;
constexpr int fadeMs = 220;

QPoint originOf(QSize size, const Placement& placement) {
    const QScreen* screen =
        placement.screen == Placement::Screen::underPointer ? QGuiApplication::screenAt(QCursor::pos()) : nullptr;
    const QRect room = (screen ? screen : QGuiApplication::primaryScreen())->availableGeometry();
    const int spare = room.width() - size.width();
    const int left = placement.side == Placement::Side::left     ? sideMargin
                     : placement.side == Placement::Side::center ? spare / 2
                                                                 : spare - sideMargin;
    return room.topLeft() + QPoint(left, placement.top + (placement.isSecondRow ? size.height() + rowGap : 0));
}

} // namespace

NoticePanel::NoticePanel(Clicks clicks)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint |
                           Qt::WindowDoesNotAcceptFocus) {
    setWindowFlag(Qt::WindowTransparentForInput, clicks == Clicks::passedThrough);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setPalette(Theme::palette(Appearance::dark));

    entrance_.setDuration(entranceMs);
    entrance_.setEasingCurve(QEasingCurve::OutQuad);
    entrance_.setKeyValues({{0, 0.0}, {1, 1.0}});
    connect(&entrance_, &QVariantAnimation::valueChanged, this, [this](const QVariant& share) {
        setWindowOpacity(share.toDouble());
        move(place_ - QPoint(0, qRound(entranceDrop * (1 - share.toDouble()))));
    });
    fade_.setDuration(fadeMs);
    fade_.setKeyValues({{0, 1.0}, {1, 0.0}});
    connect(&fade_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& opacity) { setWindowOpacity(opacity.toDouble()); });
    connect(&fade_, &QVariantAnimation::finished, this, &NoticePanel::dismiss);
}

void NoticePanel::present(const Pill& pill, const Placement& placement) {
    fill(pill, placement);
    orderFront();
}

void NoticePanel::slideIn(const Pill& pill, const Placement& placement, DesktopPreferences& preferences) {
    fill(pill, placement);
    if (!isVisible() && !preferences.reducesMotion()) {
        setWindowOpacity(0);
        move(place_ - QPoint(0, entranceDrop));
        entrance_.start();
    }
    orderFront();
}

void NoticePanel::fadeOut(DesktopPreferences& preferences) {
    if (preferences.reducesMotion()) return dismiss();
    fade_.start();
}

void NoticePanel::cancelFade() {
    fade_.stop();
    setWindowOpacity(1);
}

void NoticePanel::dismiss() {
    entrance_.stop();
    fade_.stop();
    hide();
}

void NoticePanel::fill(const Pill& pill, const Placement& placement) {
    if (row_) {
        row_->hide();
        row_->deleteLater();
    }
    row_ = pill.makeRow();
    row_->setParent(this);
    row_->show();
    Accessibility::setLabel(*this, pill.message.text);

    entrance_.stop();
    cancelFade();
    place_ = originOf(row_->size(), placement);
    setGeometry({place_, row_->size()});
    // A mask works with no compositor, unlike a translucent window.
    setMask(capsule().toFillPolygon().toPolygon());
}

void NoticePanel::orderFront() {
    show();
    raise();
}

QPainterPath NoticePanel::capsule() const {
    QPainterPath path;
    path.addRoundedRect(rect(), height() / 2.0, height() / 2.0);
    return path;
}

void NoticePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Theme::bg.in(*this));
    // The mask cuts off the outer half of the line.
    painter.strokePath(capsule(), QPen(Theme::primary.in(*this), 2 * outlineWidth));
}

bool NoticePanel::event(QEvent* event) {
    if (isVisible() && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) onHover();
    return QWidget::event(event);
}

} // namespace tolvi
