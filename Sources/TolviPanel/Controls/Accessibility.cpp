#include "TolviPanel/Controls/Accessibility.h"

#include "TolviPanel/Controls/PlainText.h"

#include <QAbstractButton>
#include <QAccessibleWidget>

namespace tolvi::Accessibility {
namespace {

constexpr const char* roleProperty = "tolviRole";
constexpr const char* valueProperty = "tolviValue";
constexpr const char* hiddenProperty = "tolviHidden";

class Element final : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    QAccessible::Role role() const override {
        return static_cast<QAccessible::Role>(widget()->property(roleProperty).toInt());
    }

    QString text(QAccessible::Text kind) const override {
        QString value = widget()->property(valueProperty).toString();
        QString hint = widget()->accessibleDescription();
        switch (kind) {
        case QAccessible::Name: return widget()->accessibleName();
        case QAccessible::Value: return value;
        case QAccessible::Help: return hint;
        // The accessibility bus has no place for a value in words, so it is read with the hint.
        case QAccessible::Description: return value.isEmpty() || hint.isEmpty() ? value + hint : value + ", " + hint;
        default: return {};
        }
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = button() && button()->isCheckable();
        state.checked = button() && button()->isChecked();
        return state;
    }

    int childCount() const override { return static_cast<int>(members().size()); }
    QAccessibleInterface* child(int index) const override {
        return QAccessible::queryAccessibleInterface(members().value(index));
    }
    int indexOfChild(const QAccessibleInterface* member) const override {
        return member ? static_cast<int>(members().indexOf(member->object())) : -1;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (button() && button()->isEnabled()) names.prepend(button()->isCheckable() ? toggleAction() : pressAction());
        return names;
    }

    void doAction(const QString& name) override {
        if (button() && (name == pressAction() || name == toggleAction())) {
            // Later, so that a dialog which the press opens does not keep the caller waiting.
            QMetaObject::invokeMethod(button(), &QAbstractButton::click, Qt::QueuedConnection);
        } else {
            QAccessibleWidget::doAction(name);
        }
    }

private:
    QAbstractButton* button() const { return qobject_cast<QAbstractButton*>(object()); }

    QObjectList members() const {
        QObjectList shown;
        if (role() != QAccessible::Grouping) return shown;
        for (QWidget* member : widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!member->isWindow() && !member->isHidden() && !member->property(hiddenProperty).toBool()) {
                shown.append(member);
            }
        }
        return shown;
    }
};

QAccessibleInterface* makeElement(const QString&, QObject* object) {
    if (!object || !object->isWidgetType() || !object->property(roleProperty).isValid()) return nullptr;
    return new Element(static_cast<QWidget*>(object));
}

} // namespace

void setRole(QWidget& widget, QAccessible::Role role) {
    // Qt ignores a factory that it has already.
    QAccessible::installFactory(makeElement);
    const bool isFirst = !widget.property(roleProperty).isValid();
    widget.setProperty(roleProperty, static_cast<int>(role));
    // While a screen reader listens, Qt may have cached a plain element as the widget was made.
    if (isFirst && QAccessible::isActive()) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(&widget)));
    }
}

void hide(QWidget& widget) {
    widget.setProperty(hiddenProperty, true);
}

// Each change is announced, so none is made that changes nothing.
void setLabel(QWidget& widget, std::string_view label) {
    if (const QString text = qString(label); text != widget.accessibleName()) widget.setAccessibleName(text);
}

void setValue(QWidget& widget, std::string_view value) {
    const QString text = qString(value);
    if (text == widget.property(valueProperty).toString()) return;
    widget.setProperty(valueProperty, text);
    QAccessibleEvent event(&widget, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

void setHint(QWidget& widget, std::string_view hint) {
    if (const QString text = qString(hint); text != widget.accessibleDescription()) {
        widget.setAccessibleDescription(text);
    }
}

void setHelp(QWidget& widget, std::string_view help) {
    setLabel(widget, help);
    widget.setToolTip(PlainText::toolTip(help));
}

} // namespace tolvi::Accessibility
