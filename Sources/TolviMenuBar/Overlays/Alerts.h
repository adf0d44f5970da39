#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>

namespace tolvi {

class WindowServices;

/// Every text of an alert is plain, whoever wrote it.
struct Alert {
    enum class Style { warning, informational };

    struct Answer {
        std::size_t button = 0;
        bool isChecked = false;
    };

    std::string title;
    std::string body;
    /// Return presses the first. With none there is "OK".
    std::vector<std::string> buttons;
    /// What Escape and closing the window count as.
    std::size_t decliningButton = 0;
    /// The title of a check box, which starts ticked.
    std::optional<std::string> checkBox;
    Style style = Style::warning;
    bool isCapturable = false;
};

/// An alert, for as long as it is on the screen.
class OpenAlert {
public:
    OpenAlert() = default;

    explicit operator bool() const;
    /// Closes it with no answer, also from under another alert. Does nothing once it has closed.
    void abort() const;

private:
    friend class Alerts;
    QPointer<QObject> window_;
};

/// Shows modal alerts, the latest on top. None runs an event loop of its own, so an alert can end in any order, and
/// whoever shows one is never re-entered halfway.
class Alerts {
public:
    /// Called once, as the alert closes; with nothing when it was aborted.
    using Completion = std::function<void(std::optional<Alert::Answer>)>;

    explicit Alerts(WindowServices& windows) : windows_(windows) {}
    Alerts(const Alerts&) = delete;
    Alerts& operator=(const Alerts&) = delete;
    ~Alerts() { discardAll(); }

    OpenAlert show(const Alert& alert, Completion done = {});
    /// For a step that is hard to take back: Return and Escape both cancel.
    OpenAlert confirm(const std::string& title, const std::string& body, const std::string& cancel,
                      const std::string& proceed, std::function<void(bool confirmed)> done);

    /// Takes every alert down, and calls no completion.
    void discardAll();

    /// An alert, or any other modal window.
    static bool isAnyOpen();

private:
    WindowServices& windows_;
    std::vector<QPointer<QObject>> shown_;
};

} // namespace tolvi
