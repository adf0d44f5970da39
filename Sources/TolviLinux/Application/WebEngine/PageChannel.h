#pragma once

#include <functional>

#include <QObject>

namespace tolvi {

/// All that the page's script can reach. The engine gives the channel to the main frame alone.
class PageChannel : public QObject {
    Q_OBJECT

public:
    std::function<void()> onCommitted;
    std::function<void(const QString& id, const QString& json)> onPosted;

    /// A new document's first word, ahead of its messages.
    Q_INVOKABLE void committed() const { onCommitted(); }
    Q_INVOKABLE void post(const QString& id, const QString& json) const { onPosted(id, json); }

Q_SIGNALS:
    /// An empty text refuses.
    void replied(const QString& id, const QString& json);
};

} // namespace tolvi
