#include "TolviPanel/Controls/Menu.h"

#include "TolviMascot/Drawing.h"
#include "TolviPanel/Style/Fonts.h"
#include "TolviPanel/Style/Symbols.h"
#include "TolviPanel/Style/Theme.h"

#include <QCommonStyle>
#include <QStyleOption>

namespace tolvi {
namespace {

constexpr int cornerRadius = 8;
constexpr int margin = 5;
constexpr int itemHeight = 24;
constexpr int separatorHeight = 9;
constexpr int textInset = 10;
constexpr int checkColumn = 16;
constexpr int widestText = 420;

class MenuStyle final : public QCommonStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* menu) const override {
        if (metric == PM_MenuHMargin || metric == PM_MenuVMargin) return margin;
        return metric == PM_MenuPanelWidth ? 0 : QCommonStyle::pixelMetric(metric, option, menu);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* menu,
                  QStyleHintReturn* data) const override {
        return hint == SH_Menu_MouseTracking ? 1 : QCommonStyle::styleHint(hint, option, menu, data);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* menu) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type != CT_MenuItem || !item) return QCommonStyle::sizeFromContents(type, option, size, menu);
        if (item->menuItemType == QStyleOptionMenuItem::Separator) return {2 * textInset, separatorHeight};
        return {indent(*item) + std::min(size.width(), widestText) + 2 * textInset, itemHeight};
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* menu) const override {
        if (element != PE_PanelMenu) return;
        const QPainterPath outline = Drawing::roundedRect(option->rect, cornerRadius);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillRect(option->rect, Theme::surface.in(*menu));
        painter->strokePath(outline, QPen(Theme::popupOutline.in(*menu), 2));
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* menu) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || !item) return;
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            const int gap = separatorHeight / 2;
            painter->fillRect(item->rect.adjusted(textInset, gap, -textInset, -gap), Theme::border.in(*menu));
        } else {
            drawItem(*item, *painter, *menu);
        }
    }

private:
    static int indent(const QStyleOptionMenuItem& item) {
        return textInset + (item.menuHasCheckableItems ? checkColumn : 0);
    }

    static void drawItem(const QStyleOptionMenuItem& item, QPainter& painter, const QWidget& menu) {
        const bool isEnabled = item.state.testFlag(State_Enabled);
        const bool isChosen = isEnabled && item.state.testFlag(State_Selected);
        const QColor ink =
            (isChosen ? Theme::white : Theme::text).faded(isEnabled ? 1 : Theme::disabledOpacity).in(menu);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isChosen) painter.fillPath(Drawing::roundedRect(item.rect, 5), Theme::buttonFill.in(menu));
        if (item.checked) {
            const QPointF center(item.rect.left() + indent(item) / 2.0, QRectF(item.rect).center().y());
            Symbols::draw(painter, "checkmark", center, Fonts::caption(Fonts::semibold), ink);
        }
        const QRect box = item.rect.adjusted(indent(item), 0, -textInset, 0);
        painter.setPen(ink);
        painter.drawText(box, Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextHideMnemonic,
                         item.fontMetrics.elidedText(item.text, Qt::ElideMiddle, box.width(), Qt::TextShowMnemonic));
    }
};

} // namespace

Menu::Menu(QWidget* parent) : QMenu(parent) {
    auto* look = new MenuStyle;
    look->setParent(this);
    setStyle(look);
    setFont(Fonts::body());
    setAttribute(Qt::WA_WindowPropagation);
    if (parent) setPalette(parent->palette());
}

void Menu::resizeEvent(QResizeEvent*) {
    setMask(Drawing::roundedRect(rect(), cornerRadius).toFillPolygon().toPolygon());
}

} // namespace tolvi
