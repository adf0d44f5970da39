#include "TolviPanel/Controls/Stacks.h"

#include "TolviBase/Values/Collections.h"
#include "TolviPanel/Controls/Accessibility.h"

#include <QWidget>

namespace tolvi::Stacks {
namespace {

QSpacerItem* spacer(QBoxLayout::Direction direction, int minimum) {
    if (direction == QBoxLayout::TopToBottom)
        return new QSpacerItem(0, minimum, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding);
    return new QSpacerItem(minimum, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
}

QBoxLayout* stack(QBoxLayout::Direction direction, int spacing, std::initializer_list<Item> items, QMargins padding) {
    auto* layout = new QBoxLayout(direction);
    layout->setSpacing(spacing);
    layout->setContentsMargins(padding);
    for (const Item& item : items) {
        std::visit(Overloaded{
                       [&](QWidget* widget) { layout->addWidget(widget); },
                       [&](QLayout* inner) { layout->addLayout(inner, direction == QBoxLayout::LeftToRight); },
                       [&](Spacer room) { layout->addSpacerItem(spacer(direction, room.minimum)); },
                       [&](Aligned aligned) { layout->addWidget(aligned.widget, 0, aligned.alignment); },
                   },
                   item);
    }
    return layout;
}

} // namespace

QBoxLayout* row(int spacing, std::initializer_list<Item> items, QMargins padding) {
    return stack(QBoxLayout::LeftToRight, spacing, items, padding);
}

QBoxLayout* column(int spacing, std::initializer_list<Item> items, QMargins padding) {
    return stack(QBoxLayout::TopToBottom, spacing, items, padding);
}

QBoxLayout* textBlock(int spacing, std::initializer_list<Item> items) {
    QBoxLayout* block = column(spacing, items);
    block->insertStretch(0, 1);
    block->addStretch(1);
    return block;
}

QWidget* group(QLayout* content) {
    auto* widget = new QWidget;
    Accessibility::setRole(*widget, QAccessible::Grouping);
    widget->setLayout(content);
    return widget;
}

} // namespace tolvi::Stacks
