#pragma once

#include <variant>

#include <QBoxLayout>

/// Rows and columns, written as they nest. A widget belongs to the widget that the outermost stack is set on.
namespace tolvi::Stacks {

/// Takes the room that is left, and at least this much beside the stack's own spacing.
struct Spacer {
    int minimum = 0;
};

/// A widget at its own size, where its stack would stretch it.
struct Aligned {
    QWidget* widget;
    Qt::Alignment alignment;
};

using Item = std::variant<QWidget*, QLayout*, Spacer, Aligned>;

QBoxLayout* row(int spacing, std::initializer_list<Item> items, QMargins padding = {});
QBoxLayout* column(int spacing, std::initializer_list<Item> items, QMargins padding = {});

/// A column that takes the width left in its row and is centred in the row's height: a title over its detail.
QBoxLayout* textBlock(int spacing, std::initializer_list<Item> items);

constexpr QMargins padding(int horizontal, int vertical) {
    return {horizontal, vertical, horizontal, vertical};
}

/// A widget around a stack, to show or hide as one.
QWidget* group(QLayout* content);

} // namespace tolvi::Stacks
