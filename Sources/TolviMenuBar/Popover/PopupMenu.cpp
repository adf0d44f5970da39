#include "TolviMenuBar/Popover/PopupMenu.h"

#include "TolviPanel/Controls/Menu.h"
#include "TolviPanel/Controls/PlainText.h"

namespace tolvi::PopupMenu {

void show(const std::vector<Item>& items, QWidget& owner, QPoint position, std::function<void()> closed) {
    auto* menu = new Menu(&owner);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTipsVisible(true);
    for (const Item& item : items) {
        QAction* entry = menu->addAction(PlainText::title(item.title));
        entry->setSeparator(item.title.empty());
        entry->setEnabled(item.isEnabled);
        entry->setCheckable(item.isChecked.has_value());
        entry->setChecked(item.isChecked.value_or(false));
        entry->setToolTip(PlainText::toolTip(item.toolTip));
        if (item.action) QObject::connect(entry, &QAction::triggered, &owner, [act = item.action] { act(); });
    }
    QObject::connect(menu, &QMenu::aboutToHide, &owner, std::move(closed));
    menu->popup(position);
}

} // namespace tolvi::PopupMenu
