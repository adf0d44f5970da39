#pragma once

#include <QMenu>

namespace tolvi {

/// A menu in the theme's look. Give it titles through `PlainText::title`.
class Menu : public QMenu {
public:
    explicit Menu(QWidget* parent = nullptr);

private:
    void resizeEvent(QResizeEvent*) override;
};

} // namespace tolvi
