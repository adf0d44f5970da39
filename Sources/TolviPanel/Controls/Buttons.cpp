#include "TolviPanel/Controls/Buttons.h"

#include "TolviMascot/Drawing.h"
#include "TolviPanel/Controls/Accessibility.h"
#include "TolviPanel/Controls/Stacks.h"
#include "TolviPanel/Controls/SymbolView.h"
#include "TolviPanel/Controls/TextLabel.h"
#include "TolviPanel/Style/Fonts.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>

namespace tolvi {

PlainButton::PlainButton(Action action, Plate plate) : plate_(plate) {
    Accessibility::setRole(*this, QAccessible::Button);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    connect(this, &QAbstractButton::clicked, this, [act = std::move(action)] { act(); });
}

PlainButton* PlainButton::link(TextLabel* title, Action action) {
    auto* button = new PlainButton(std::move(action));
    button->setLayout(Stacks::row(0, {title}));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setAccessibleName(title->accessibleName());
    return button;
}

void PlainButton::setPlate(const Plate& plate) {
    if (std::exchange(plate_, plate) != plate) update();
}

void PlainButton::paintEvent(QPaintEvent*) {
    plate_.paint(*this);
    paintFocusRing(plate_.radius, plate_.fill == Theme::buttonFill ? Theme::text : Theme::primary);
}

void PlainButton::paintFocusRing(double radius, Theme::Color color) {
    // A window that opens gives its first control the focus, which is no news until the keyboard is used.
    if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange)) return;
    constexpr double width = 1.5;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = QRectF(rect()) - QMarginsF(1, 1, 1, 1) * (width / 2);
    painter.strokePath(Drawing::roundedRect(ring, radius - width / 2), QPen(color.in(*this), width));
}

void PlainButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) updateOpacity();
    QAbstractButton::changeEvent(event);
}

void PlainButton::setOpacity(double opacity) {
    opacity_ = opacity;
    updateOpacity();
}

void PlainButton::updateOpacity() {
    if (!graphicsEffect()) setGraphicsEffect(new QGraphicsOpacityEffect);
    const double opacity = isEnabled() ? opacity_ : Theme::disabledOpacity;
    static_cast<QGraphicsOpacityEffect*>(graphicsEffect())->setOpacity(opacity);
    graphicsEffect()->setEnabled(opacity < 1);
}

FlatButton::FlatButton(std::string_view title, FlatStyle style, Action action)
    : FlatButton(Content{.title = std::string(title), .leading = false}, style, std::move(action)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

FlatButton::FlatButton(const Content& content, FlatStyle style, Action action)
    : PlainButton(std::move(action)), symbol_(SymbolView::inColumn(content.symbol, {}, style.foreground)),
      title_(new TextLabel({}, {}, style.foreground, {.cut = content.cut, .minimumScale = content.minimumScale})),
      row_(Stacks::row(8, {symbol_, title_, Stacks::Spacer{}})) {
    constexpr double pressedOpacity = 0.75;
    if (!content.leading) row_->insertStretch(0);
    setLayout(row_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // That of a line of body text, so that a button keeps its height when its font changes.
    symbol_->setFixedHeight(16);
    if (content.symbol.empty()) symbol_->hide();
    setTitleFont(style.compact ? Fonts::caption(Fonts::semibold) : Fonts::body(Fonts::semibold));
    setTitle(content.title);
    setFlatStyle(style);
    connect(this, &QAbstractButton::pressed, this, [this] { setOpacity(pressedOpacity); });
    connect(this, &QAbstractButton::released, this, [this] { setOpacity(1); });
}

void FlatButton::setFlatStyle(const FlatStyle& style) {
    setPlate({style.fill, style.stroke, style.compact ? 7.0 : 9.0});
    const QMargins insets = style.compact ? Stacks::padding(10, 5) : Stacks::padding(14, 8);
    if (row_->contentsMargins() != insets) row_->setContentsMargins(insets);
    symbol_->setColor(style.foreground);
    title_->setColor(style.foreground);
}

void FlatButton::setTitle(std::string_view title, std::string_view accessibleName) {
    title_->setText(title);
    title_->setHidden(title.empty());
    Accessibility::setLabel(*this, accessibleName);
}

void FlatButton::setSymbol(std::string_view name) {
    symbol_->setName(name);
}

void FlatButton::setTitleFont(const QFont& font) {
    symbol_->setFont(font);
    title_->setFont(font);
}

void FlatButton::addAccessory(QWidget* accessory) {
    accessory->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row_->addWidget(accessory);
}

IconButton::IconButton(std::string_view symbol, std::string_view help, Theme::Color foreground, Action action)
    : PlainButton(std::move(action), {.radius = 7}),
      symbol_(new SymbolView(symbol, Fonts::system(12, Fonts::semibold), foreground)) {
    setAttribute(Qt::WA_Hover);
    setFixedSize(26, 26);
    setLayout(Stacks::row(0, {Stacks::Aligned{symbol_, Qt::AlignCenter}}));
    Accessibility::setHelp(*this, help);
}

void IconButton::setContent(std::string_view symbol, std::string_view help, Theme::Color foreground) {
    symbol_->setName(symbol);
    symbol_->setColor(foreground);
    Accessibility::setHelp(*this, help);
}

void IconButton::paintEvent(QPaintEvent* event) {
    const double hoverOpacity = underMouse() && isEnabled() ? 0.7 : 0;
    Plate{.fill = Theme::border.faded(isDown() ? 1 : hoverOpacity), .radius = 7}.paint(*this);
    PlainButton::paintEvent(event);
}

} // namespace tolvi
