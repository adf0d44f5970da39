#pragma once

#include "TolviLinux/Services/Bus.h"
#include "TolviLinux/X11/XConnection.h"
#include "TolviPlatform/Focus.h"

namespace tolvi {

/// X knows the active window and its process; that process's AT-SPI tree knows the focused element.
class AccessibleFocus final : public Focus {
public:
    std::int32_t focusedPid() override;
    std::optional<FocusedElement> focusedElement() override;
    bool isSecureInput() override;
    void enableAccessibility() override;
    FocusPlace focusPlace() override;

private:
    struct Element {
        std::string service;
        std::string path;
    };
    struct Remembered {
        xcb_window_t window = XCB_NONE;
        Element element;
    };

    /// The bus is there only once the desktop has started it.
    bool connect();
    BusReply ask(const Element& element, const char* interface, const char* method, std::string_view signature = "",
                 const Json::Array& values = {});
    static std::vector<Element> elementsIn(const BusReply& reply);
    std::uint64_t statesOf(const Element& element);

    std::optional<Element> find(std::int32_t pid);
    /// The focused element of the active window, with the window. Needs the lock.
    std::optional<Remembered> focusedNow();
    std::optional<Rect> extentsOf(const BusReply& reply);
    std::optional<Element> focusedBelow(const Element& window, Deadline deadline);

    XConnection x_;
    Bus session_{Bus::Kind::session};
    std::once_flag enabled_;

    std::mutex mutex_; ///< Guards the rest.
    std::optional<Bus> bus_;
    /// While this text element still has the focus, no search is needed.
    std::optional<Remembered> remembered_;
};

} // namespace tolvi
