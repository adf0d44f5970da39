#include "TolviMenuBar/Overlays/Pill.h"

#include "TolviMascot/Drawing.h"
#include "TolviMenuBar/Shell/MenuBarIcon.h"
#include "TolviPanel/Controls/Accessibility.h"
#include "TolviPanel/Controls/Buttons.h"
#include "TolviPanel/Controls/Stacks.h"
#include "TolviPanel/Controls/SymbolView.h"
#include "TolviPanel/Controls/TextLabel.h"
#include "TolviPanel/Style/Fonts.h"
#include "TolviPanel/Texts/L10n.h"

namespace tolvi {
namespace {

constexpr int dotSide = 8;

class Mark final : public QWidget {
public:
    Mark() { setFixedSize(MenuBarIcon::side, MenuBarIcon::side); }

private:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        MenuBarIcon::draw(painter, rect(), Theme::soft.in(*this));
    }
};

QWidget* makeDot(Theme::Color color) {
    auto* dot = new Card({.fill = color, .radius = dotSide / 2.0});
    dot->setFixedSize(dotSide, dotSide);
    return dot;
}

QWidget* makeButton(const Pill::Button& button, bool isCompact) {
    auto* title = new TextLabel(button.title, Fonts::system(12, Fonts::semibold), Theme::text);
    PlainButton* view = PlainButton::link(title, button.action);
    view->layout()->setContentsMargins(Stacks::padding(10, isCompact ? 3 : 4));
    const double radius = view->sizeHint().height() / 2.0;
    view->setPlate(button.isPrimary ? Plate{Theme::primary, Theme::clear, radius}
                                    : Plate{Theme::bg, Theme::primary, radius});
    if (!button.label.empty()) Accessibility::setLabel(*view, button.label);
    return view;
}

QWidget* makeCloseButton(const std::function<void()>& close) {
    auto* button = new PlainButton(close);
    button->setLayout(Stacks::row(0, {new SymbolView("xmark", Fonts::system(10, Fonts::bold), Theme::soft)}));
    Accessibility::setLabel(*button, L10n::t("drop.dismiss", "Dismiss"));
    return button;
}

} // namespace

QWidget* Pill::makeRow() const {
    QBoxLayout* row = Stacks::row(10, {}, isCompact ? QMargins(14, 7, 8, 7) : Stacks::padding(16, 10));
    const auto addOrnament = [row](QWidget* ornament) {
        Accessibility::hide(*ornament);
        row->addWidget(ornament, 0, Qt::AlignVCenter);
    };
    if (hasMark) addOrnament(new Mark);
    if (dot) addOrnament(makeDot(*dot));
    addOrnament(new SymbolView(message.symbol, Fonts::system(isCompact ? 12 : 13, Fonts::semibold), symbolColor));

    auto* text =
        new TextLabel(message.text, Fonts::system(isCompact ? 12.5 : 13, Fonts::semibold), Theme::text, {.cut = cut});
    if (maxTextWidth) text->setMaximumWidth(*maxTextWidth);
    row->addWidget(text, 1);

    for (const Button& button : buttons) row->addWidget(makeButton(button, isCompact));
    if (close) row->addWidget(makeCloseButton(close));

    QWidget* view = Stacks::group(row);
    const QSize ideal = view->sizeHint();
    view->setFixedSize(std::min(ideal.width(), maxWidth.value_or(ideal.width())), ideal.height());
    return view;
}

} // namespace tolvi
