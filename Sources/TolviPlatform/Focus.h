#pragma once

#include "TolviBase/Values/Geometry.h"
#include "TolviPlatform/Windows.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tolvi {

struct FocusedElement {
    std::int32_t pid = 0;
    std::uint64_t hash = 0; ///< The same for as long as the element exists.
    std::string role;       ///< In the Mac's names, such as "AXTextField".
    std::string subrole;
    bool caretSettable = false;
};

/// Where the focused element lies, in desktop points; nothing of what cannot be read.
struct FocusPlace {
    std::optional<Rect> frame;
    std::optional<Rect> caret; ///< Often zero wide.
};

/// What is known of the focus. notKnown keeps the phone's keys out and secure input on, and is asked again; it must
/// stay rare on a healthy desktop.
enum class FocusKind {
    password, ///< A password field, or a window whose password field may take the keys.
    text,     ///< A text that takes typing.
    other,    ///< Anything else, or an app that does not describe its interface.
    notKnown, ///< The app did not answer in time or in a way that can be read, or input may still move the focus.
};

/// What one look at the focus tells.
struct FocusState {
    std::int32_t pid = 0; ///< Of the app that has the keyboard, or 0.
    std::optional<FocusedElement> element;
    FocusKind kind = FocusKind::other;

    /// Whether the user may be entering a secret.
    bool isSecure() const { return kind == FocusKind::password || kind == FocusKind::notKnown; }
};

/// Input about to be posted that may move the focus.
struct FocusMove {
    /// Where a button goes down, in desktop points; nothing for a key that moves the focus on: Tab, or Return, which a
    /// form may take as a step to its next field.
    std::optional<Point> click;
    /// Return or Enter, which moves nothing out of a text of many lines.
    bool isReturn = false;
};

/// Where keyboard input goes. An app that does not answer is given up after a quarter of a second. Any thread may
/// call it.
class Focus {
public:
    virtual ~Focus() = default;

    /// The app that has the keyboard, or 0.
    virtual std::int32_t focusedPid() = 0;
    /// The window that has the keyboard; nothing when none has, or when the desktop cannot tell.
    virtual std::optional<WindowId> focusedWindow() { return std::nullopt; }
    /// Nothing also for an app that does not describe its interface.
    virtual std::optional<FocusedElement> focusedElement() = 0;
    /// What is known of the focus, from one look. Every reader of the focus reads it here, so that all agree.
    virtual FocusState focusState() = 0;
    /// Whether the user may be entering a secret.
    virtual bool isSecureInput() { return focusState().isSecure(); }
    /// Waits, within a bound, until the app that has the keyboard has handled the input posted so far, so that the
    /// focus that a click or a key moved is the one told after.
    virtual void awaitPostedInput() {}
    /// Told before input that may move the focus is posted. An app can act on it well after it has answered the wait
    /// above, as a browser's page does, so until its focus is seen to have followed, input counts as secure where it
    /// may have put the focus in a password field: after a click on one, until a password field has the focus; after
    /// the key in a window that holds one, until the focus has moved. Either for a second at most.
    virtual void willMoveFocus(const FocusMove&) {}
    /// Asks apps that describe their interface only on request to start. They take a moment.
    virtual void enableAccessibility() = 0;
    /// A desktop that cannot tell gives nothing.
    virtual FocusPlace focusPlace() { return {}; }
};

} // namespace tolvi
