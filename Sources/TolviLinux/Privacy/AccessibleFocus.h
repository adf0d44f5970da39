#pragma once

#include "TolviLinux/Privacy/Accessibility.h"
#include "TolviLinux/Privacy/AccessibleApps.h"
#include "TolviLinux/Privacy/AccessibleTree.h"
#include "TolviLinux/X11/XConnection.h"
#include "TolviLinux/X11/XKeyboardGrabs.h"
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
    FocusState focusState() override;
    void awaitPostedInput() override;
    void willMoveFocus(const FocusMove& move) override;
    void enableAccessibility() override;
    FocusPlace focusPlace() override;

    /// Drops the element it remembers, so that the next question searches afresh.
    void forget();
    /// The window that has the keyboard: the active one, or where the window manager does not say, the client that
    /// holds X's input focus.
    std::optional<xcb_window_t> keyboardWindow();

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
        Element element; ///< The focused element that takes the keys.
        std::int64_t role = 0;
        std::uint64_t states = 0;
        bool isSecure = false; ///< A password field has the focus somewhere in the window.
        bool isQt = false;     ///< Of an app of that toolkit.
    };
    /// Of the window that has the keyboard.
    struct Answer {
        std::optional<Found> found;
        /// Its app speaks AT-SPI but did not answer in time, or in a way that can be read. Nothing is then known to
        /// be safe.
        bool isUnknown = false;
        /// Input posted before may still put the focus in a password field.
        bool isSettling = false;
        /// The process of the keyboard's window, where the search read the window.
        std::optional<std::int32_t> windowPid;

        bool hasPasswordFocused() const {
            return found && (found->isSecure || found->role == AccessibleTree::passwordText);
        }
        FocusKind kind() const;
        bool isSecure() const { return FocusState{.kind = kind()}.isSecure(); }
    };
    /// A focused element, and how far below its window it lies.
    using Candidate = AccessibleTree::Node;

    /// The bus is there only once the desktop has started it.
    bool connect();
    BusReply ask(const Element& element, const char* interface, const char* method, std::string_view signature = "",
                 const Json::Array& values = {});

    /// Input posted that may move the focus into a password field, until the app is seen to have acted on it.
    struct Move {
        std::optional<Point> click;        ///< In desktop points.
        xcb_window_t window = XCB_NONE;    ///< Clicked, or the keyboard's for a key.
        std::optional<std::string> before; ///< The focused element when the key was pressed.
        Deadline until{0s};
        std::optional<bool> mayReachPassword; ///< Once judged.
    };

    /// The focus of the keyboard's window, searched afresh unless the last answer still holds, and counted as secure
    /// while a move may still take it into a password field. Needs the lock.
    Answer focusedNow();
    static std::optional<FocusedElement> elementOf(const Answer& answer);
    Answer focusOf(std::optional<xcb_window_t> window);
    bool isSettling(Move& move, std::optional<xcb_window_t> window, const Answer& answer);
    /// Whether the keys may go elsewhere than to that window: another client holds the keyboard grabbed, or one not
    /// known does. The window manager's own bindings grab it on the root window, and send it nowhere secret.
    bool isKeyboardElsewhere(std::optional<xcb_window_t> window);
    /// Whether the click lies on a password field, or the key's window holds one; true when that cannot be told.
    bool mayReachPassword(Move& move);
    /// The frames of the password fields that show in the window, on the root window; nothing when they cannot be told.
    std::optional<std::vector<Rect>> passwordFields(const XWindow& window, bool needsFrames);
    Answer search(const XWindow& front);
    /// Nothing when the app cannot tell; no element when it has no frame for the window.
    std::optional<std::optional<Element>> frameShowing(const Element& app, const XWindow& front, Deadline deadline);
    Answer choose(const std::vector<Candidate>& candidates);
    std::optional<std::vector<Candidate>> described(const std::vector<Element>& found, const Element& window,
                                                    Deadline deadline);
    std::optional<Rect> extentsOf(const BusReply& reply);

    XConnection x_;
    Bus session_{Bus::Kind::session};
    std::once_flag enabled_;

    std::mutex mutex_; ///< Guards the rest.
    AccessibleApps apps_;
    Bus* bus_ = nullptr; ///< Of `apps_`, once connected.
    /// While this text element still has the focus, no search is needed.
    std::optional<Found> remembered_;
    /// A window whose focus could not be known, until when it counts as such without a search, and how many searches
    /// in a row have found it so.
    struct Unknown {
        xcb_window_t window = XCB_NONE;
        Deadline until{0s};
        int times = 0;
    };
    std::optional<Unknown> unknown_;
    std::optional<Move> move_;
    std::shared_ptr<XKeyboardGrabs> grabs_; ///< The process's, from the first question on.

    /// What is handed over without waiting for a search that may be under way: a move told and not yet taken, and the
    /// keyboard's window and its focused element as the last search found them.
    struct Told {
        std::optional<Move> move;
        xcb_window_t window = XCB_NONE;
        std::optional<std::string> focus;
        bool isMultiLine = false; ///< Of that element.
    };
    std::mutex toldMutex_; ///< Guards `told_`, and may be taken under the other.
    Told told_;
};

} // namespace tolvi
