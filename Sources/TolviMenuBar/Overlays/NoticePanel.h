#pragma once

#include "TolviMenuBar/Overlays/Pill.h"

#include <QVariantAnimation>
#include <QWidget>

namespace tolvi {

class DesktopPreferences;

/// Where a panel goes, within what the desktop's bars leave of a screen.
struct Placement {
    enum class Side { left, center, right };
    enum class Screen { main, underPointer };

    Side side = Side::center;
    int top = 14;
    Screen screen = Screen::main;
    /// Leaves room above for another pill of its own height.
    bool isSecondRow = false;
};

/// The floating window of every pill: always dark, above all else on every workspace, never focused, never captured.
class NoticePanel : public QWidget {
public:
    enum class Clicks { taken, passedThrough };

    explicit NoticePanel(Clicks clicks = Clicks::taken);

    /// The pointer has entered or left.
    std::function<void()> onHover = [] {};

    /// At once and opaque, in place of what it showed. A button of the old pill may call this.
    void present(const Pill& pill, const Placement& placement);
    /// Likewise, but a hidden panel fades in as it slides down into place.
    void slideIn(const Pill& pill, const Placement& placement, DesktopPreferences& preferences);
    void fadeOut(DesktopPreferences& preferences);
    /// Makes a fading panel opaque again.
    void cancelFade();
    void dismiss();

private:
    void fill(const Pill& pill, const Placement& placement);
    void orderFront();
    QPainterPath capsule() const;
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* event) override;

    QWidget* row_ = nullptr;
    QPoint place_;
    QVariantAnimation entrance_;
    QVariantAnimation fade_;
};

} // namespace tolvi
