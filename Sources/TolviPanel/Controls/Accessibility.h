#pragma once

#include <string_view>

#include <QAccessible>

class QWidget;

/// What assistive technology is told about the widgets that we draw ourselves.
namespace tolvi::Accessibility {

/// Call it before the widget is shown. Only a `Grouping` has children: anything else is read as one element.
void setRole(QWidget& widget, QAccessible::Role role);
/// Leaves the widget out of its group.
void hide(QWidget& widget);

void setLabel(QWidget& widget, std::string_view label);
void setValue(QWidget& widget, std::string_view value);
void setHint(QWidget& widget, std::string_view hint);
/// For a control that shows no text: its label and its tooltip.
void setHelp(QWidget& widget, std::string_view help);

} // namespace tolvi::Accessibility
