#pragma once

#include "TolviPlatform/Application/WindowServices.h"

#include <QIcon>
#include <QTimer>

class QSystemTrayIcon;

namespace tolvi {

/// The status item: an icon in the tray, or a small window in the screen's corner for as long as there is no tray.
class TrayItem : public QObject {
public:
    TrayItem(WindowServices& windows, QIcon icon, StatusItem item);
    ~TrayItem() override;

private:
    void followTray();
    void showInTray();
    void showInCorner();
    void adopt(QWidget& window);
    bool eventFilter(QObject* watched, QEvent* event) override;

    WindowServices& windows_;
    QIcon icon_;
    StatusItem item_;
    std::unique_ptr<QSystemTrayIcon> trayIcon_;
    std::unique_ptr<QWidget> corner_;
    QTimer trayCheck_;
};

} // namespace tolvi
