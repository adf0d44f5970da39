#pragma once

#include <QScrollArea>

namespace tolvi {

/// Scrolls content that sets its own size up and down. The indicator lies over the content's trailing margin, so the
/// content keeps its width.
class ScrollView : public QScrollArea {
public:
    explicit ScrollView(QWidget* content);

private:
    void resizeEvent(QResizeEvent* event) override;

    QWidget* indicator_;
};

} // namespace tolvi
