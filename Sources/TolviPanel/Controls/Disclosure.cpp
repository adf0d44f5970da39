#include "TolviPanel/Controls/Disclosure.h"

#include "TolviPanel/Controls/Accessibility.h"
#include "TolviPanel/Controls/SymbolView.h"

#include <QVBoxLayout>

namespace tolvi {
namespace {

/// Lays its content out at full height and asks for a fraction of that, so the widget's edge cuts the rest off.
class PartialLayout final : public QVBoxLayout {
public:
    explicit PartialLayout(const Transition& shown) : shown_(shown) {}

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return qRound(fullHeight(width) * shown_.fraction()); }
    int minimumHeightForWidth(int width) const override { return heightForWidth(width); }
    QSize minimumSize() const override { return {0, 0}; }
    void setGeometry(const QRect& rect) override {
        QVBoxLayout::setGeometry({rect.topLeft(), QSize(rect.width(), fullHeight(rect.width()))});
    }

private:
    int fullHeight(int width) const {
        // The question is also what makes the base class measure its items again after a change.
        return QVBoxLayout::hasHeightForWidth() ? QVBoxLayout::heightForWidth(width) : sizeHint().height();
    }

    const Transition& shown_;
};

} // namespace

Disclosure::Disclosure(QWidget* content, int gap, SymbolView& chevron, DesktopPreferences& preferences)
    : unfolding_(chevron, preferences, 150ms, [this, &chevron] {
          chevron.setRotation(90 * unfolding_.fraction());
          setVisible(unfolding_.fraction() > 0);
          layout()->invalidate();
      }) {
    Accessibility::setRole(*this, QAccessible::Grouping);
    auto* partial = new PartialLayout(unfolding_);
    partial->setContentsMargins(0, gap, 0, 0);
    partial->addWidget(content);
    setLayout(partial);
    hide();
}

void Disclosure::setOpen(bool open) {
    open_ = open;
    unfolding_.moveTo(open);
}

} // namespace tolvi
