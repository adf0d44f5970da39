#include "TolviLinux/X11/XOrigin.h"

#include "TolviLinux/X11/XMonitor.h"

namespace tolvi {

Point desktopOrigin(XConnection& x) {
    const std::vector<XMonitor> monitors = XMonitor::readAll(x);
    return monitors.empty() ? Point{} : Point{monitors.front().frame.x, monitors.front().frame.y};
}

} // namespace tolvi
