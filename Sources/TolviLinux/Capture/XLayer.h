#pragma once

#include "TolviLinux/Apps/AppIdentities.h"
#include "TolviLinux/Capture/XCanvas.h"
#include "TolviPlatform/ScreenCapture.h"

#include <xcb/damage.h>

namespace tolvi {

/// A child of the root window with all that is inside it: what the server keeps in one pixmap.
class XLayer {
public:
    /// What the server says of it now.
    struct State {
        Rect frame;
        int border = 0;
        xcb_visualid_t visual = XCB_NONE;
        bool isTranslucent = false;
        bool isShaped = false;
        bool isOverrideRedirect = false; ///< It bypasses the window manager, as menus and tooltips do.
    };

    /// From an owner's first stroke to its last, as a rule.
    static constexpr Seconds repaintTime = 3ms;

    XLayer(XConnection& x, xcb_window_t window);
    XLayer(const XLayer&) = delete;
    XLayer& operator=(const XLayer&) = delete;
    ~XLayer();

    // Who it is. The verdict holds until `doubt`, and a layer without one must not be shown.
    /// Classifies many layers at once, so that they all wait for the same few answers of the server.
    static void classify(std::span<XLayer* const> layers, AppIdentities& identities, const WindowFilter& filter);
    /// Whether any of these windows, each judged as the only one of its layer, is to be hidden or is yet unread.
    static bool isAnyHidden(std::span<const XWindow> windows, AppIdentities& identities, const WindowFilter& filter);
    void doubt() { isClassified_ = false; }
    bool isClassified() const { return isClassified_; }
    bool isHidden() const { return isHidden_; }
    /// Hidden because a browser has yet to tell whether it is private.
    bool isUnread() const { return isUnread_; }
    /// The processes whose windows hide it.
    const std::set<Pid>& hiddenOwners() const { return hiddenOwners_; }
    /// Present for a menu, a tooltip and their like.
    std::optional<Pid> popupOwner() const { return popupOwner_; }
    bool holds(xcb_window_t window) const { return windows_.contains(window); }
    const std::set<xcb_window_t>& windows() const { return windows_; }

    // What it shows.
    /// A new size comes with a new pixmap.
    void resized(const Rect& frame);
    void place(const State& state);
    /// Redirects it, from the first picture that it shows in, so that a layer that never shows costs the server
    /// nothing. `mayCopyHidden` says whether a fresh pixmap could have picked up pixels of a hidden window; if not, it
    /// is wiped only in `foreign`, where the screen that it copies may hold what others left there or withheld layers
    /// draw. Redirected again after `withdraw`, it gets one that starts as a copy of the screen, where a window that
    /// stayed as it was showed pixels of others only in `foreign`: where others lay over it, and beyond the screen.
    void present(const XPictureFormats& formats, bool mayCopyHidden, std::span<const Rect> foreign);
    /// Takes it from the screen, out of redirection, where the server draws it itself, so that it costs the server no
    /// pixmap and no revalidation of the windows beneath. Sound only while no other client draws the screen and nothing
    /// but its own windows may have left pixels in its frame: from a wipe on, until something that may be hidden shows,
    /// moves or goes. `mayCopyHidden` says whether the screen there may hold a hidden window's pixels now.
    void showOnScreen(const XPictureFormats& formats, bool mayCopyHidden);
    bool isOnScreen() const { return isOnScreen_; }
    /// Whether the screen can show all of it as it is: it is opaque, fills its frame and has no pixmap of ours.
    bool mayShowOnScreen() const { return !isRedirected_ && !isBare_ && !surface_.isTranslucent && !surface_.isShaped; }
    /// Those of `layers` that some other client has redirected, and whose pixels the screen then shows only as that
    /// client draws them.
    static std::set<xcb_window_t> redirectedElsewhere(XConnection& x, std::span<XLayer* const> layers);
    /// Out of redirection it has no pixmap of its own. `hasKeptScreen` says that one taken from the screen has held
    /// only its own pixels there, and those of others over it, since it was wiped, as one redirected would.
    void withdraw(bool hasKeptScreen);
    /// Whether its next `present` makes such a copy and so needs to know `foreign`.
    bool awaitsCopy() const { return isBare_ && !isFresh_; }
    /// Whether its next `present` gives it a new pixmap, which the server starts as a copy of the screen.
    bool awaitsPixmap() const { return isFresh_ || isBare_; }
    /// The screen has changed under it while it did not show, so that a copy would hold anything.
    void forgetCopy() { isFresh_ |= isBare_; }
    const XSurface& surface() const { return surface_; }
    bool isOverrideRedirect() const { return isOverrideRedirect_; }
    void taint() { isTainted_ = true; }
    /// Whether any of it must be wiped before it is shown.
    bool isTainted() const { return isTainted_ || !stains_.empty(); }
    /// What a wipe needs to know of its windows, asked for ahead so that many layers wait for one answer.
    struct WindowInquiry {
        xcb_window_t window;
        xcb_get_window_attributes_cookie_t attributes;
        std::optional<xcb_translate_coordinates_cookie_t> corner; ///< For a wipe of its stains alone.
    };
    using WipeInquiry = std::vector<WindowInquiry>;
    WipeInquiry inquireWipe();
    /// Blackens it, or only its stains when that is all that is tainted, and asks its owners to paint that again.
    void wipe(const WipeInquiry& inquiry);
    /// Another capture shares its pixmap and is wiping it: from `hasBegun` until the owners have painted again it
    /// shows black, not what they draw.
    void wipedElsewhere(bool hasBegun);
    /// By another capture, and not painted again since, for no longer than `foreignRepaintWait`.
    bool isWipedElsewhere() const { return foreignWipe_ != ForeignWipe::none && !foreignWipeOver_.hasPassed(); }

    /// Follows what is drawn in it from the first picture that it shows in: following a layer costs the server work
    /// for every stroke in it, and one that never shows needs none.
    void watch();
    void damaged(const Rect& area);
    /// In the root window's coordinates.
    Rect damage() const;
    void clearDamage();
    bool awaitsRepaint() const { return awaitsRepaint_; }

private:
    /// `windows` are those of `subtree` that could be read and may tell who they are, in its order; `isWhole` says
    /// that none went away meanwhile.
    void judge(std::span<const xcb_window_t> subtree, std::span<const XWindow> windows, bool isWhole,
               AppIdentities& identities, const WindowFilter& filter);

    enum class ForeignWipe { none, underWay, done, repainting };

    void releaseSurface();

    XConnection& x_;
    XSurface surface_;
    xcb_damage_damage_t damageWatch_ = XCB_NONE;
    Rect damage_; ///< From the corner inside its border.
    std::set<xcb_window_t> windows_;
    std::set<Pid> hiddenOwners_;
    std::optional<Pid> popupOwner_;
    bool isClassified_ = false;
    bool isHidden_ = false;
    bool isUnread_ = false;
    xcb_visualid_t visual_ = XCB_NONE;
    bool isOverrideRedirect_ = false;
    bool isRedirected_ = false;
    bool isOnScreen_ = false;
    Point screenCorner_; ///< Of the frame, where its picture of the screen starts.
    bool isFresh_ = true;
    bool isBare_ = false; ///< Taken out of redirection, and so without a pixmap of its own.
    bool isTainted_ = false;
    std::vector<Rect> stains_; ///< From its corner: what a copy of the screen may hold of other windows.
    bool willRepaint_ = false;
    bool awaitsRepaint_ = false;
    ForeignWipe foreignWipe_ = ForeignWipe::none;
    Deadline foreignWipeOver_{0s};
};

} // namespace tolvi
