#pragma once

#include "TolviLinux/Capture/XLayer.h"

namespace tolvi {

/// The windows that a capture may show, kept up to date by events.
///
/// X cannot leave a window out of a grab of the screen, so every child of the root is redirected into a pixmap of its
/// own, and pictures are composed from the allowed ones. That alone would leak: the server fills each new pixmap with a
/// copy of the screen beneath, hidden windows included, and nothing proves that its owner has painted over it. So a
/// pixmap that was made while something hidden may have been on screen is wiped before it is shown.
///
/// Only what shows is classified, redirected and wiped before a picture: a layer under opaque, allowed layers adds no
/// pixel. The others are left out, unread, until they come to show, and are classified before the picture they show in:
/// reading a window manager's frames costs the server a reply for each of their dozens of windows, which over a desktop
/// of thousands of windows that never show would be work for nothing.
///
/// Each moment takes its picture in one of four modes, the first of these that holds:
///
///     hiding     something hidden or unknown shows, or something judged hidden is anywhere
///     fading     something did at the moment before, may have since, or did less than a second before
///     composing  the target is one window
///     straight   the target is a piece of the desktop
///
/// so that from any mode a moment goes to `hiding` or `fading` when something hidden shows or may have, and only a
/// second without goes on to `composing` or `straight`. In `hiding` and `fading`, and in the first moment after them,
/// a pixmap made since the moment before may hold a hidden window's pixels, and is wiped before it is shown. In
/// `straight` the windows are taken out of redirection, which doubles the server's work for every pixel drawn, and a
/// picture is one copy of the screen. Redirected again, each window starts a new pixmap as a copy of the screen. One
/// that stayed as it was showed its own pixels there but where others lay over it and beyond the screen, and only those
/// parts, which nobody sees, are wiped; if a stranger has shown and then moved or gone meanwhile (`Stranger::strewn`),
/// or the window comes to show only later, every fresh pixmap is. A layer that may be hidden and maps, moves or
/// restacks out of redirection may lie over others between two moments and leave its pixels on one that does not
/// paint, where the screen keeps them: if it is still unknown at the next moment, or judged hidden, that moment takes
/// it for a hidden one that may have shown, and so does not copy the screen. In `composing` only the target is
/// redirected, the layers withheld draw on the screen and one that does not paint keeps what a hidden one left on it,
/// so a new pixmap of the target is wiped where a withheld layer lies and where the target did not show before.
///
/// Redirecting a window costs the server a pass over all the windows beneath it, which over thousands of them makes the
/// first picture wait for seconds. So from the start, where the screen is drawn by the server alone and while nothing
/// hidden shows, an opaque layer that shows is wiped on the screen instead and taken from there, out of redirection:
/// its frame then holds only its own pixels and those of the layers over it. That lasts until something hidden shows,
/// which gives each a pixmap as a withdrawn layer gets one, or until a change that could uncover what the screen keeps
/// there unseen by a moment (a window gone, a new shape or order, a move of one that may be hidden or of one taken from
/// the screen), from which on each gets a pixmap wiped whole, as it would have at the start.
class XScene {
public:
    /// The scene while the server is held.
    struct Moment {
        std::vector<XSurface> surfaces; ///< Bottom to top.
        std::vector<Rect> dirty;        ///< Since the moment before, in the root window's coordinates.
        std::set<WindowId> leftOut;
        /// The screen with everything on it, when nothing on it is left out; else none, and the picture is composed.
        xcb_render_picture_t screen = XCB_NONE;
    };

    /// Needs a connection to itself.
    XScene(XConnection& x, const XPictureFormats& formats, AppIdentities& identities, WindowFilter filter);

    /// A rectangle is in the root window's coordinates.
    void aim(const CaptureTarget& target) { target_ = target; }
    /// Whether the next moment could differ from the last.
    bool hasNews();
    /// Calls `paint` while no other client can change anything.
    void hold(const std::function<void(const Moment&)>& paint);
    /// Gives browsers time to tell whether their windows are private.
    void awaitPrivacy(Deadline deadline);
    /// Gives the owners of wiped windows time to paint them.
    void awaitRepaint(Deadline deadline);
    /// Whether a window on show is black because another capture has wiped it, and is not painted again yet. Such a
    /// moment is not worth a picture.
    bool isWipedElsewhere();

    // Each is true once after such a change.
    bool takeWindowsChanged() { return std::exchange(haveWindowsChanged_, false); }
    bool takeScreenChanged() { return std::exchange(hasScreenChanged_, false); }

private:
    enum class Mode {
        hiding,    ///< Something hidden or unknown shows in the moment, or a window judged hidden is anywhere.
        fading,    ///< None shows, but one showed less than a second before, and its pixels may linger.
        composing, ///< None for a while, and the target is a window, which is always taken from its own pixmap.
        straight,  ///< None for a while: the windows are out of redirection, and the picture is a copy of the screen.
    };
    /// Only in `straight`: what a window that may be hidden has done since it came to show, unseen by any moment.
    enum class Stranger {
        none,
        shown,  ///< Its pixels are in its frame.
        strewn, ///< It has moved or gone, and may have left its pixels anywhere on the screen.
    };
    /// Whether the layers that show in a piece of the desktop may be taken from the screen, once wiped there, rather
    /// than redirected, as they are from the start while nothing hidden shows and no other client draws the screen.
    enum class Screen {
        trusted, ///< Each of them has held only its own pixels there, and those of the layers over it, since its wipe.
        doubted, ///< Something may have uncovered what the screen keeps there, unseen by a moment.
        unused,  ///< None is taken from the screen any longer.
    };
    /// What the events since the last moment have told of what the next one cannot see.
    struct Since {
        /// A hidden or unknown layer went or was doubted, and may have shown without a moment to see it.
        bool mayHaveShownHidden = false;
        Stranger stranger = Stranger::none;
        /// Out of redirection, the layers that may be hidden and have mapped, moved or restacked since, and so may have
        /// lain over others, each `shown` or, once it has moved, `strewn`.
        std::map<xcb_window_t, Stranger> unseen;
    };

    void drainEvents();
    /// Judges again the windows whose browsers have told since.
    void learnPrivacy();
    void handle(const xcb_generic_event_t& event);
    void mapped(xcb_window_t parent, xcb_window_t window);
    void unmapped(xcb_window_t parent, xcb_window_t window);
    void doubt(xcb_window_t window);
    /// Notes, out of redirection, a window that may be hidden.
    void noteStranger(Stranger seen);
    /// Notes, out of redirection, a layer that may be hidden and may have lain over others where no moment saw it.
    void noteUnseen(xcb_window_t top, Stranger seen);
    void doubtScreen() {
        if (screenTrust_ == Screen::trusted) screenTrust_ = Screen::doubted;
    }
    /// Tells other captures, which share the pixmap.
    void tellWipe(xcb_window_t top, std::uint32_t phase);
    XLayer* layer(xcb_window_t top);
    /// Classifies what may show.
    void classifyShowing();
    /// A layer knows the windows inside it only once it is classified: the one that holds the target window, while it
    /// is yet to be.
    XLayer* unclassifiedHolder();
    /// Finds the window manager's clients in the layers that are yet to be classified, which a picture that leaves such
    /// a layer out leaves out too: the window list vouches for each picture by them.
    void readClients();
    /// Whether the owner of a menu has a hidden window, as far as the window manager's clients and the unclassified
    /// layers tell. It stands in for the verdicts of layers that are yet to be classified.
    void judgeOwner(Pid owner);
    void forgetOwners() {
        ownerVerdicts_.clear();
        ownersWindows_.clear();
    }

    void configured(xcb_window_t window, const Rect& frame);
    /// Notes a change of the root's children, their order, places or shapes.
    void rearranged(bool hasMoved);
    std::vector<std::pair<xcb_window_t, XLayer::State>> readStack();
    void restack();
    std::set<xcb_window_t> withheld();
    /// The layers that put a pixel in the picture, and those that might while hidden or unknown. `isHopeful` takes an
    /// unclassified layer for an allowed one.
    std::set<xcb_window_t> showing(const std::set<xcb_window_t>& withheld, bool isHopeful) const;
    Moment settle(const std::set<xcb_window_t>& withheld, const std::set<xcb_window_t>& shown);
    bool isAimedAt(const XLayer& layer) const;
    /// Not classified yet, or a menu whose owner is not judged yet.
    bool isUnknown(const XLayer& layer) const;

    XConnection& x_;
    const XPictureFormats& formats_;
    AppIdentities& identities_;
    WindowFilter filter_;
    CaptureTarget target_;
    std::set<xcb_atom_t> identifying_; ///< The properties that a verdict rests on.
    std::uint8_t damageEvent_;
    xcb_atom_t clientList_;
    std::uint8_t shapeEvent_;
    xcb_atom_t wipeAtom_;
    std::uint32_t self_; ///< Names this capture in its wipe messages.
    xcb_render_picture_t screen_;

    std::map<xcb_window_t, XLayer> layers_; ///< The mapped children of the root.
    std::vector<xcb_window_t> stack_;       ///< Those with pixels, bottom to top, as of the last moment.
    std::vector<XSurface> shown_;
    std::set<xcb_window_t> showing_; ///< The layers that showed in the last moment, withheld or not.
    bool isStackOutdated_ = true;    ///< The root's children have changed since the stack was read.
    bool haveWindowsChanged_ = true;
    bool hasScreenChanged_ = false;
    Mode mode_ = Mode::hiding; ///< Of the last moment; the first takes whatever was on screen before for hidden.
    Since since_;
    std::map<xcb_window_t, Rect> frames_; ///< Of the root's children, as last told.
    Deadline remnantsGone_{0s};           ///< A second after the last moment that a hidden window showed or may have.
    Screen screenTrust_ = Screen::trusted;
    std::uint64_t privacyLearned_ = 0;
    int moments_ = 0;
    bool isUnknownShown_ = false;          ///< The last moment left out a layer that showed unjudged.
    std::map<Pid, bool> ownerVerdicts_;    ///< Whether each has a hidden window.
    std::set<Pid> unjudgedOwners_;         ///< Of menus that are withheld for want of a verdict.
    std::set<xcb_window_t> ownersWindows_; ///< Those that the verdicts rest on.
    std::map<xcb_window_t, std::vector<xcb_window_t>> clientsIn_; ///< Of the layers yet to be classified, by their top.
    bool areClientsOutdated_ = true; ///< The window manager's list of them has changed since.
};

} // namespace tolvi
