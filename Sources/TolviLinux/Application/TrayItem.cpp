#include "TolviLinux/Application/TrayItem.h"

#include "TolviBase/System/Clock.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>

namespace tolvi {
namespace {

constexpr int cornerSide = 26;

class CornerButton final : public QAbstractButton {
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        icon().paint(&painter, rect());
    }
};

Rect rectOf(const QRect& frame) {
    const QRectF exact = frame;
    return {exact.x(), exact.y(), exact.width(), exact.height()};
}

std::vector<Path> filesIn(const QMimeData& data) {
    std::vector<Path> files;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile()) files.emplace_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    return files;
}

} // namespace

TrayItem::TrayItem(WindowServices& windows, QIcon icon, StatusItem item)
    : windows_(windows), icon_(std::move(icon)), item_(std::move(item)) {
    // Qt has no signal for a tray that comes or goes, as one does that starts after us at login.
    trayCheck_.callOnTimeout(this, &TrayItem::followTray);
    trayCheck_.start(2s);
    followTray();
}

TrayItem::~TrayItem() = default;

void TrayItem::followTray() {
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        corner_.reset();
        showInTray();
    } else {
        trayIcon_.reset();
        showInCorner();
    }
}

void TrayItem::showInTray() {
    if (!trayIcon_) {
        trayIcon_ = std::make_unique<QSystemTrayIcon>(icon_);
        trayIcon_->setToolTip(QString::fromStdString(item_.label));
        connect(trayIcon_.get(), &QSystemTrayIcon::activated, this, [this] {
            // A tray that draws the icon itself does not say where.
            const QRect frame = trayIcon_->geometry();
            item_.pressed(rectOf(frame.isEmpty() ? QRect(QCursor::pos(), QSize(1, 1)) : frame));
        });
        trayIcon_->show();
    }
    // Qt keeps the embedded window to itself, and makes a new one for each tray.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->inherits("QSystemTrayIconSys") && !window->acceptDrops()) adopt(*window);
    }
}

void TrayItem::showInCorner() {
    if (!corner_) {
        auto button = std::make_unique<CornerButton>();
        button->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint |
                               Qt::WindowDoesNotAcceptFocus);
        button->setIcon(icon_);
        button->setFixedSize(cornerSide, cornerSide);
        button->setMask(icon_.pixmap(button->size(), 1).mask());
        connect(button.get(), &QAbstractButton::clicked, this, [this] { item_.pressed(rectOf(corner_->geometry())); });
        adopt(*button);
        corner_ = std::move(button);
    }
    // The top corner is taken: by the sharing pills, and by the close button of a maximised window.
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    corner_->move(room.bottomRight() - QPoint(cornerSide + 4, cornerSide + 4));
    corner_->show();
}

void TrayItem::adopt(QWidget& window) {
    window.setAccessibleName(QString::fromStdString(item_.label));
    window.setAcceptDrops(true);
    window.installEventFilter(this);
    // Or the whole panel around it would be left out of captures.
    windows_.setCapturable(window, true);
}

bool TrayItem::eventFilter(QObject*, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    auto* drag = static_cast<QDropEvent*>(event);
    const std::vector<Path> files = filesIn(*drag->mimeData());
    drag->setDropAction(Qt::CopyAction);
    drag->setAccepted(!files.empty());
    if (type == QEvent::Drop && !files.empty()) item_.dropped(files);
    return true;
}

} // namespace tolvi
