#pragma once

#include "TolviLinux/Services/Accessibility.h"
#include "TolviLinux/X11/XConnection.h"
#include "TolviLinux/X11/XWindow.h"
#include "TolviPlatform/Focus.h"

namespace tolvi {

/// X knows the active window and its process; that process's AT-SPI tree knows the focused element.
class AccessibleFocus final : public Focus {
public:
    std::int32_t focusedPid() override;
    std::optional<WindowId> focusedWindow() override;
    std::optional<FocusedElement> focusedElement() override;
    bool isSecureInput() override;
    void enableAccessibility() override;
    FocusPlace focusPlace() override;

    /// Drops the element it remembers, so that the next question searches afresh.
    void forget();

    /// Whether characters beyond the Basic Multilingual Plane, such as emoji, go in at the caret rather than as keys:
    /// the focus is a Qt text area. KWrite's drops such a character as a key, whose text is two UTF-16 units, while
    /// Qt's own takes it; over AT-SPI the two look alike.
    bool insertsWideCharacters();

    enum class Insertion {
        inserted,
        byKeys,  ///< Nothing was put in, and keys may carry the text: the focus takes no insert, or is not a Qt text
                 ///< area.
        refused, ///< No known text has the focus, a password field has it, or the insert failed.
    };
    /// Puts text in at the caret of the focused Qt text area, in place of its selection, and leaves the caret after it,
    /// as typing does.
    Insertion insertAtCaret(std::string_view text);

private:
    using Element = Accessibility::Element;
    /// What the one search of the focus gives.
    struct Found {
        xcb_window_t window = XCB_NONE;
        std::int32_t pid = 0;
        Element element; ///< The deepest focused element that shows.
        std::int64_t role = 0;
        std::uint64_t states = 0;
        bool isSecure = false; ///< A password field has the focus somewhere in the window.
        bool isQt = false;     ///< Of an app of that toolkit.

        Found at(xcb_window_t in, std::int32_t of) const {
            Found found = *this;
            found.window = in;
            found.pid = of;
            return found;
        }
    };
    /// A focused element, and how far below its window it lies.
    struct Candidate {
        Element element;
        int depth = 0;
        std::uint64_t states = 0;
        std::optional<std::int64_t> role; ///< None when it could not be read.
    };

    /// The bus is there only once the desktop has started it.
    bool connect();
    BusReply ask(const Element& element, const char* interface, const char* method, std::string_view signature = "",
                 const Json::Array& values = {});
    std::uint64_t statesOf(const Element& element);

    /// The focus of the active window, searched afresh unless the last answer still holds. Needs the lock.
    std::optional<Found> focusedNow();
    std::optional<Found> search(const XWindow& front);
    std::optional<Element> frameShowing(const Element& app, const XWindow& front);
    std::optional<Found> choose(const std::vector<Candidate>& candidates);
    std::vector<Candidate> described(const std::vector<Element>& found, const Element& window);
    std::optional<std::vector<Candidate>> walkBelow(std::vector<Element> level, Deadline deadline);
    std::vector<int> depthsOf(const std::vector<Element>& elements, const Element& window);
    std::optional<Rect> extentsOf(const BusReply& reply);

    XConnection x_;
    Bus session_{Bus::Kind::session};
    std::once_flag enabled_;

    std::mutex mutex_; ///< Guards the rest.
    std::optional<Bus> bus_;
    /// While this text element still has the focus, no search is needed.
    std::optional<Found> remembered_;
};

} // namespace tolvi
