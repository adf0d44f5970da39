#include "TolviMenuBar/Popover/PanelWindow.h"

#include "TolviMascot/Drawing.h"
#include "TolviPanel/Controls/Accessibility.h"
#include "TolviPanel/Controls/PlainText.h"
#include "TolviPanel/Controls/Stacks.h"
#include "TolviPanel/Style/Theme.h"
#include "TolviPanel/Texts/L10n.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace tolvi {
namespace {

constexpr int cornerRadius = 10;
/// Keeps content that fills its own background off the outline's corners.
constexpr int border = 4;
constexpr int gap = 4;
/// In some trays the press that is meant to close the window first takes its focus, which has closed it already.
constexpr Seconds sameClick = 250ms;
/// A tray may not say where its icon is, and then the item is the point of the first press.
constexpr int itemMargin = 12;

int fitted(int start, int length, int roomStart, int roomLength) {
    return std::max(roomStart, std::min(start, roomStart + roomLength - length));
}

} // namespace

PanelWindow::PanelWindow(QWidget* content, std::function<void(bool)> visibilityChanged)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      visibilityChanged_(std::move(visibilityChanged)) {
    setWindowTitle(qString(L10n::productName()));
    Accessibility::setLabel(*this, L10n::t("panel.window", "Tolvi quick panel"));
    setLayout(Stacks::column(0, {content}, Stacks::padding(border, border)));
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void PanelWindow::toggle(const Rect& itemFrame) {
    if (isVisible()) return dismiss();
    if (lostFocusAt_ && Clock::uptime() - *lostFocusAt_ < sameClick) return;
    item_ = QRectF(itemFrame.x, itemFrame.y, itemFrame.width, itemFrame.height).toRect();
    // The content is brought up to date first, so that the window opens at its size and place.
    visibilityChanged_(true);
    layout()->activate();
    place();
    // The window manager gives the focus to a window that it has not seen before, but not to one that returns.
    if (testAttribute(Qt::WA_WState_Created)) destroy();
    show();
    activateWindow();
}

QPoint PanelWindow::menuAnchor(const Rect& control) const {
    if (control == Rect{}) return QCursor::pos();
    return mapToGlobal(QPointF(control.x, control.maxY() + gap)).toPoint();
}

QRect PanelWindow::room() const {
    const QScreen* holder = QGuiApplication::screenAt(item_.center());
    return (holder ? holder : QGuiApplication::primaryScreen())->availableGeometry();
}

void PanelWindow::place() {
    const QRect area = room();
    const bool isBelow = item_.center().y() < area.center().y();
    const int top = isBelow ? item_.y() + item_.height() + gap : item_.y() - gap - height();
    move(fitted(item_.center().x() - width() / 2, width(), area.x() + gap, area.width() - 2 * gap),
         fitted(top, height(), area.y(), area.height()));
    setMask(Drawing::roundedRect(rect(), cornerRadius).toFillPolygon().toPolygon());
}

void PanelWindow::dismiss() {
    hide();
    // Hiding takes the focus away first, which is no click on the status item.
    lostFocusAt_.reset();
}

bool PanelWindow::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Show: visibilityChanged_(true); break;
    case QEvent::Hide: visibilityChanged_(false); break;
    // While the window manager adopts a window with no frame, Qt can lose its position, and menus would open astray.
    case QEvent::WindowActivate:
    case QEvent::Resize: place(); break;
    case QEvent::WindowDeactivate:
        // Only a press on the status item can be meant to close the window. One of our alerts takes the focus too.
        if (isVisible() &&
            item_.marginsAdded(QMargins(itemMargin, itemMargin, itemMargin, itemMargin)).contains(QCursor::pos()))
            lostFocusAt_ = Clock::uptime();
        hide();
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) dismiss();
        break;
    default: break;
    }
    return QWidget::event(event);
}

void PanelWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::bg.in(*this));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(Drawing::roundedRect(rect(), cornerRadius), QPen(Theme::popupOutline.in(*this), 2));
}

} // namespace tolvi
