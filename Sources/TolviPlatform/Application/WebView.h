#pragma once

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace tolvi {

/// A page that keeps nothing once it is gone, and that opens no window of its own.
class WebView {
public:
    enum class Navigation { started, committed, failed, crashed };

    /// From the main frame's document: no other frame is given the bridge's transport.
    struct Message {
        std::string origin; ///< Of the document that sent it, as "http://127.0.0.1:8620".
        std::string json;
    };
    /// Fulfils the page's promise with a JSON value, or fails it with "refused". Harmless once the page is gone.
    using Reply = std::function<void(const std::optional<std::string>& json)>;

    struct Delegate {
        /// The page calls `webkit.messageHandlers.<name>.postMessage(value)`.
        std::string handlerName;
        /// Asked for every frame, and again after each redirect.
        std::function<bool(const std::string& url)> mayLoad;
        std::function<void(const std::string& url)> wantsWindow;
        /// Of the main frame.
        std::function<void(Navigation)> navigated;
        std::function<void(const Message&, const Reply&)> received;
    };

    virtual ~WebView() = default;

    virtual QWidget& widget() = 0;
    /// Gives up when nothing has come within a minute.
    virtual void load(const std::string& url) = 0;
    virtual void run(const std::string& script) = 0;
};

} // namespace tolvi
