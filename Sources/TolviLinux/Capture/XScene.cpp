#include "TolviLinux/Capture/XScene.h"

#include "TolviBase/System/FileDescriptor.h"
#include "TolviLinux/Privacy/WindowJudges.h"
#include "TolviLinux/X11/XMonitor.h"
#include "TolviLinux/X11/XServerGrab.h"

#include <cstring>

#include <xcb/composite.h>
#include <xcb/shape.h>

namespace tolvi {
namespace {

/// How long the pixels of a hidden window may stay on screen after it, as under a compositor that fades it out.
constexpr Seconds remnantLifetime = 1s;
/// After these, a window that keeps changing its identity misses a picture rather than delay it.
constexpr int classifyAttempts = 3;
/// A layer under more than so many pieces of others is taken to show.
constexpr std::size_t maxPieces = 32;
constexpr Seconds privacyPoll = 2ms;
/// Before the first picture, the verdicts on the windows of a menu's owner are waited for this long at most.
constexpr Seconds firstOwnerWait = 100ms;
constexpr std::uint8_t sentEvent = 0x80;
// What a wipe message says.
constexpr std::uint32_t wipeBegins = 1;
constexpr std::uint32_t wipeEnds = 0;

template <class Event>
const Event& as(const xcb_generic_event_t& event) {
    return reinterpret_cast<const Event&>(event);
}

template <class Geometry>
Rect frameOf(const Geometry& geometry) {
    Rect frame = rectOf(geometry);
    frame.width += 2 * geometry.border_width;
    frame.height += 2 * geometry.border_width;
    return frame;
}

/// The frames of all that is not the same at the bottom and at the top of two stacks.
std::vector<Rect> differences(std::span<const XSurface> before, std::span<const XSurface> after) {
    const auto bottom = std::ranges::mismatch(before, after).in1 - before.begin();
    before = before.subspan(bottom);
    after = after.subspan(bottom);
    const auto top =
        std::mismatch(before.rbegin(), before.rend(), after.rbegin(), after.rend()).first - before.rbegin();
    std::vector<Rect> frames;
    for (const auto stack : {before, after}) {
        for (const XSurface& surface : stack.first(stack.size() - top)) frames.push_back(surface.frame);
    }
    return frames;
}

/// Adds the parts of `area` under the `strangers` but `window`.
void addUnder(xcb_window_t window, const Rect& area, const std::map<xcb_window_t, Rect>& strangers,
              std::vector<Rect>& parts) {
    for (const auto& [other, place] : strangers) {
        const Rect under = area.intersection(place);
        if (!under.isEmpty() && other != window) parts.push_back(under);
    }
}

/// What a copy of the screen over `frame` may hold of other windows: what lies beyond the screen, under the windows
/// `above` and under the `strangers`.
std::vector<Rect> foreignTo(xcb_window_t window, const Rect& frame, const Rect& screen, std::span<const Rect> above,
                            const std::map<xcb_window_t, Rect>& strangers) {
    const Rect shown = frame.intersection(screen);
    std::vector<Rect> foreign;
    if (shown.isEmpty()) return {frame};
    for (const Rect& side : {Rect{frame.x, frame.y, frame.width, shown.y - frame.y},
                             Rect{frame.x, shown.maxY(), frame.width, frame.maxY() - shown.maxY()},
                             Rect{frame.x, shown.y, shown.x - frame.x, shown.height},
                             Rect{shown.maxX(), shown.y, frame.maxX() - shown.maxX(), shown.height}}) {
        if (!side.isEmpty()) foreign.push_back(side);
    }
    for (const Rect& other : above) {
        const Rect under = shown.intersection(other);
        if (!under.isEmpty()) foreign.push_back(under);
    }
    addUnder(window, shown, strangers, foreign);
    return foreign;
}

/// Adds the parts of `piece` outside `cover`.
void subtract(const Rect& piece, const Rect& cover, std::vector<Rect>& parts) {
    const Rect shared = piece.intersection(cover);
    if (shared.isEmpty()) return parts.push_back(piece);
    for (const Rect& part : {Rect{piece.x, piece.y, piece.width, shared.y - piece.y},
                             Rect{piece.x, shared.maxY(), piece.width, piece.maxY() - shared.maxY()},
                             Rect{piece.x, shared.y, shared.x - piece.x, shared.height},
                             Rect{shared.maxX(), shared.y, piece.maxX() - shared.maxX(), shared.height}}) {
        if (!part.isEmpty()) parts.push_back(part);
    }
}

/// Whether some of `area` lies outside all of `covers`.
bool isUncovered(const Rect& area, std::span<const Rect> covers) {
    std::vector<Rect> left{area};
    std::vector<Rect> rest;
    for (const Rect& cover : covers) {
        if (std::ranges::none_of(left, [&](const Rect& piece) { return piece.intersects(cover); })) continue;
        rest.clear();
        for (const Rect& piece : left) subtract(piece, cover, rest);
        std::swap(left, rest);
        if (left.empty()) return false;
        if (left.size() > maxPieces) return true;
    }
    return !area.isEmpty();
}

/// Squares of a side over an area, each named by its place in rows from the top left.
struct Grid {
    Rect area;
    double side;
    std::size_t columns = std::max<std::size_t>(static_cast<std::size_t>(std::ceil(area.width / side)), 1);
    std::size_t rows = std::max<std::size_t>(static_cast<std::size_t>(std::ceil(area.height / side)), 1);

    /// The squares that meet `rect`, or with `isInside` those that lie wholly in it, each as a first and last column
    /// and a first and last row; an empty span has its first past its last.
    std::array<std::ptrdiff_t, 4> squares(const Rect& rect, bool isInside) const {
        const auto span = [&](double from, double to, std::size_t count) {
            const double first = isInside ? std::ceil(from / side) : std::floor(from / side);
            const double last = (isInside ? std::floor(to / side) : std::ceil(to / side)) - 1;
            const double end = static_cast<double>(count) - 1;
            return std::pair{static_cast<std::ptrdiff_t>(std::clamp(first, 0.0, end + 1)),
                             static_cast<std::ptrdiff_t>(std::clamp(last, -1.0, end))};
        };
        const auto [left, right] = span(rect.x - area.x, rect.maxX() - area.x, columns);
        const auto [top, bottom] = span(rect.y - area.y, rect.maxY() - area.y, rows);
        return {left, right, top, bottom};
    }

    /// Gives `visit` the squares of each row in turn, as the first and the one past the last, until it returns false.
    template <class Visit>
    void forRows(const Rect& rect, bool isInside, Visit visit) const {
        if (rect.isEmpty()) return;
        const auto [left, right, top, bottom] = squares(rect, isInside);
        if (left > right) return;
        for (std::ptrdiff_t row = top; row <= bottom; ++row) {
            const std::size_t first = static_cast<std::size_t>(row) * columns + static_cast<std::size_t>(left);
            if (!visit(first, first + static_cast<std::size_t>(right - left + 1))) return;
        }
    }

    template <class Visit>
    void forSquares(const Rect& rect, bool isInside, Visit visit) const {
        forRows(rect, isInside, [&](std::size_t first, std::size_t end) {
            for (std::size_t square = first; square < end; ++square) {
                if (!visit(square)) return false;
            }
            return true;
        });
    }
};

/// The frames that hide what lies beneath them, top first, found by where they lie: over thousands of windows each
/// meets only a few of the others, and most that are hidden lie wholly in small squares that one of them covers.
class Covers {
public:
    explicit Covers(const Rect& area)
        : fine_{area, 8}, coarse_{area, 64}, isCovered_(fine_.columns * fine_.rows),
          near_(coarse_.columns * coarse_.rows) {}

    void add(const Rect& frame) {
        const auto index = static_cast<std::uint32_t>(frames_.size());
        frames_.push_back(frame);
        seen_.push_back(0);
        // A row at a time, as the whole screen is some 130,000 squares at 2160p, added in every moment.
        fine_.forRows(frame, true, [&](std::size_t first, std::size_t end) {
            std::memset(isCovered_.data() + first, 1, end - first);
            return true;
        });
        coarse_.forSquares(frame.intersection(coarse_.area), false, [&](std::size_t square) {
            near_[square].push_back(index);
            return true;
        });
    }

    /// Whether some of `piece`, which lies in the area, lies outside all of them.
    bool isUncovered(const Rect& piece) {
        bool isWhole = true;
        fine_.forRows(piece, false, [&](std::size_t first, std::size_t end) {
            return isWhole = std::memchr(isCovered_.data() + first, 0, end - first) == nullptr;
        });
        if (isWhole) return false;
        ++stamp_;
        std::vector<std::uint32_t> met;
        coarse_.forSquares(piece, false, [&](std::size_t square) {
            for (const std::uint32_t index : near_[square]) {
                if (std::exchange(seen_[index], stamp_) != stamp_) met.push_back(index);
            }
            return true;
        });
        std::ranges::sort(met);
        std::vector<Rect> covers;
        covers.reserve(met.size());
        for (const std::uint32_t index : met) covers.push_back(frames_[index]);
        return tolvi::isUncovered(piece, covers);
    }

private:
    Grid fine_;
    Grid coarse_;
    std::vector<std::uint8_t> isCovered_;          ///< Of each fine square, wholly by one of them.
    std::vector<std::vector<std::uint32_t>> near_; ///< Of each coarse square, those that meet it.
    std::vector<Rect> frames_;
    std::vector<std::uint32_t> seen_; ///< The last question that met each.
    std::uint32_t stamp_ = 0;
};

/// Whether a compositing manager draws the screen, from the windows' pixmaps, as it chooses.
bool isComposited(XConnection& x) {
    const xcb_setup_t* setup = xcb_get_setup(x.get());
    int number = 0;
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem > 0 && screen.data->root != x.root();
         xcb_screen_next(&screen)) {
        ++number;
    }
    const xcb_atom_t selection = x.atom("_NET_WM_CM_S" + std::to_string(number));
    const auto owner = x.reply(xcb_get_selection_owner_reply, xcb_get_selection_owner(x.get(), selection));
    return !owner || owner->owner != XCB_NONE;
}

/// Interns the scene's atoms in one round trip, which waits its turn behind other clients' requests.
XConnection& withAtoms(XConnection& x) {
    const std::array<std::string_view, 4> names{"_NET_WM_NAME", "_TOLVI_SHARING", "_NET_CLIENT_LIST", "_TOLVI_WIPE"};
    static_cast<void>(x.atoms(names));
    return x;
}

} // namespace

XScene::XScene(XConnection& x, const XPictureFormats& formats, AppIdentities& identities, WindowFilter filter)
    : x_(withAtoms(x)), formats_(formats), identities_(identities),
      filter_(std::move(filter)), identifying_{XCB_ATOM_WM_NAME, XCB_ATOM_WM_CLASS, x.atom("_NET_WM_NAME"),
                                               x.atom("_TOLVI_SHARING")},
      damageEvent_(x.extension(xcb_damage_id).first_event), clientList_(x.atom("_NET_CLIENT_LIST")),
      shapeEvent_(x.extension(xcb_shape_id).first_event), wipeAtom_(x.atom("_TOLVI_WIPE")),
      self_(xcb_generate_id(x.get())), screen_(xcb_generate_id(x.get())) {
    const std::uint32_t includeInferiors = XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS;
    xcb_render_create_picture(x_.get(), screen_, x_.root(), formats_.of(x_.screen().root_visual),
                              XCB_RENDER_CP_SUBWINDOW_MODE, &includeInferiors);
    const std::uint32_t events =
        XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    const XServerGrab grab(x_);
    xcb_change_window_attributes(x_.get(), x_.root(), XCB_CW_EVENT_MASK, &events);
    for (const auto& [window, state] : readStack()) {
        layers_.try_emplace(window, x_, window).first->second.place(state);
        frames_[window] = state.frame;
        stack_.push_back(window);
    }
    if (!x_.isOpen()) throw CaptureError("the display server has gone");
    isStackOutdated_ = false;
}

bool XScene::hasNews() {
    drainEvents();
    learnPrivacy();
    const auto isDue = [&](const XSurface& surface) {
        const XLayer& one = layers_.at(surface.window);
        const auto* area = std::get_if<Rect>(&target_);
        return !one.isClassified() || (area ? area->intersects(one.damage()) : !one.damage().isEmpty());
    };
    // One that showed withheld and is doubted since is judged again by the next moment, which may show it.
    const auto isDoubted = [&](xcb_window_t top) {
        const XLayer* one = layer(top);
        return one && !one->isClassified();
    };
    return isStackOutdated_ || isUnknownShown_ || std::ranges::any_of(shown_, isDue) ||
           std::ranges::any_of(showing_, isDoubted);
}

void XScene::hold(const std::function<void(const Moment&)>& paint) {
    for (int attempt = 1;; ++attempt) {
        // The filter and the identities may take their time, so they run before the grab.
        drainEvents();
        learnPrivacy();
        classifyShowing();
        // After the first picture, which waits for nothing that cannot show.
        if (moments_ > 1 && areClientsOutdated_) readClients();
        const XServerGrab grab(x_);
        if (!x_.sync()) throw CaptureError("the display server has gone");
        drainEvents();
        if (std::exchange(isStackOutdated_, false)) restack();
        const std::set<xcb_window_t> hidden = withheld();
        const std::set<xcb_window_t> shown = showing(hidden, false);
        const bool isKnown = std::ranges::none_of(shown, [&](xcb_window_t top) { return isUnknown(layers_.at(top)); });
        if (isKnown || attempt == classifyAttempts) {
            ++moments_;
            isUnknownShown_ = !isKnown;
            showing_ = shown;
            return paint(settle(hidden, shown));
        }
    }
}

void XScene::classifyShowing() {
    for (int round = 0; round < classifyAttempts; ++round) {
        const std::set<xcb_window_t> hidden = withheld();
        std::vector<XLayer*> due;
        std::set<Pid> owners;
        for (const xcb_window_t top : showing(hidden, true)) {
            XLayer& one = layers_.at(top);
            if (!one.isClassified()) due.push_back(&one);
            if (one.popupOwner() && unjudgedOwners_.contains(*one.popupOwner())) owners.insert(*one.popupOwner());
        }
        if (XLayer* holder = unclassifiedHolder()) due.push_back(holder);
        if (due.empty() && owners.empty()) return;
        XLayer::classify(due, identities_, filter_);
        for (const Pid owner : owners) judgeOwner(owner);
    }
}

void XScene::readClients() {
    areClientsOutdated_ = false;
    clientsIn_.clear();
    if (std::ranges::all_of(layers_, [](const auto& entry) { return entry.second.isClassified(); })) return;
    const std::vector<xcb_window_t> clients = XWindow::clientIds(x_);
    const std::vector<xcb_window_t> tops = XWindow::topLevels(x_, clients, stack_);
    for (std::size_t i = 0; i < clients.size(); ++i) {
        if (tops[i] != XCB_WINDOW_NONE) clientsIn_[tops[i]].push_back(clients[i]);
    }
}

XLayer* XScene::unclassifiedHolder() {
    const auto* target = std::get_if<WindowId>(&target_);
    const auto holds = [&](const auto& entry) { return entry.second.holds(*target); };
    if (!target || std::ranges::any_of(layers_, holds)) return nullptr;
    XLayer* holder = layer(XWindow::topLevels(x_, {*target}, stack_).front());
    return holder && !holder->isClassified() ? holder : nullptr;
}

void XScene::judgeOwner(Pid owner) {
    std::vector<xcb_window_t> ids = XWindow::clientIds(x_);
    for (const auto& [top, one] : layers_) {
        if (!one.isClassified()) ids.push_back(top);
    }
    ids = XWindow::ownedBy(x_, std::move(ids), owner);
    // Watched before they are read, as the windows of a layer are, and with the same events.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    for (const xcb_window_t id : ids) xcb_change_window_attributes(x_.get(), id, XCB_CW_EVENT_MASK, &events);
    ownersWindows_.insert(ids.begin(), ids.end());
    std::vector<XWindow> windows = XWindow::readNames(x_, ids);
    // A menu or tooltip is judged by its title alone, as when its layer is classified, and is never asked whether it
    // is a password prompt.
    for (XWindow& window : windows) {
        const XLayer* top = layer(window.id);
        if (top && top->isOverrideRedirect()) window.kind = XWindow::Kind::floating;
    }
    // All asked at once, so that they are judged together rather than one a moment, and waited for before the first
    // picture, as the first window list waits for its windows.
    identities_.judges().verdicts(windows, identities_.of(windows), Deadline(moments_ == 0 ? firstOwnerWait : 0s));
    ownerVerdicts_[owner] = windows.size() != ids.size() || XLayer::isAnyHidden(windows, identities_, filter_);
}

void XScene::awaitPrivacy(Deadline deadline) {
    const auto isUnread = [&] {
        return std::ranges::any_of(layers_, [](const auto& entry) { return entry.second.isUnread(); });
    };
    while (isUnread() && !deadline.hasPassed()) {
        sleepFor(privacyPoll);
        if (identities_.judges().learned() != privacyLearned_) hold([](const Moment&) {});
    }
}

bool XScene::isWipedElsewhere() {
    drainEvents();
    return std::ranges::any_of(shown_, [&](const XSurface& surface) {
        const XLayer* shown = layer(surface.window);
        return shown && shown->isWipedElsewhere();
    });
}

void XScene::awaitRepaint(Deadline deadline) {
    const auto isWaiting = [&] {
        drainEvents();
        return std::ranges::any_of(layers_, [](const auto& entry) { return entry.second.awaitsRepaint(); });
    };
    if (!isWaiting()) return;
    while (x_.isOpen() && !deadline.hasPassed() && waitReadable(xcb_get_file_descriptor(x_.get()), deadline)) {
        if (!isWaiting()) return sleepFor(XLayer::repaintTime);
    }
}

void XScene::learnPrivacy() {
    const std::uint64_t learned = identities_.judges().learned();
    if (learned == std::exchange(privacyLearned_, learned)) return;
    for (auto& entry : layers_) {
        if (!entry.second.isUnread()) continue;
        // It stays hidden until it has been classified again.
        entry.second.taint();
        entry.second.doubt();
        haveWindowsChanged_ = true;
    }
    // A verdict lasts as long as its window, so only an owner judged to hide may have been judged on one that was
    // unread, and be shown now.
    std::erase_if(ownerVerdicts_, [](const auto& verdict) { return verdict.second; });
}

void XScene::drainEvents() {
    while (const XOwned<xcb_generic_event_t> event{xcb_poll_for_event(x_.get())}) handle(*event);
}

// Errors are of windows that have gone, and an event that another client forged has its top bit set: neither matches.
void XScene::handle(const xcb_generic_event_t& event) {
    if (event.response_type == damageEvent_) {
        const auto& news = as<xcb_damage_notify_event_t>(event);
        if (XLayer* found = layer(news.drawable)) found->damaged(rectOf(news.area));
    } else if (event.response_type == shapeEvent_) {
        XLayer* found = layer(as<xcb_shape_notify_event_t>(event).affected_window);
        if (found) found->damaged({0, 0, INT16_MAX, INT16_MAX});
        rearranged(false);
    }
    // Another capture shares the windows' pixmaps and says when it wipes one. A forged message only holds a picture
    // back for a moment.
    if ((event.response_type & ~sentEvent) == XCB_CLIENT_MESSAGE) {
        const auto& news = as<xcb_client_message_event_t>(event);
        if (news.type != wipeAtom_ || news.format != 32 || news.data.data32[2] == self_) return;
        if (XLayer* found = layer(news.data.data32[0])) found->wipedElsewhere(news.data.data32[1] == wipeBegins);
        return;
    }
    switch (event.response_type) {
    case XCB_MAP_NOTIFY:
        return mapped(as<xcb_map_notify_event_t>(event).event, as<xcb_map_notify_event_t>(event).window);
    case XCB_UNMAP_NOTIFY:
        return unmapped(as<xcb_unmap_notify_event_t>(event).event, as<xcb_unmap_notify_event_t>(event).window);
    case XCB_CONFIGURE_NOTIFY: {
        const auto& news = as<xcb_configure_notify_event_t>(event);
        if (XLayer* found = layer(news.window)) found->resized(frameOf(news));
        hasScreenChanged_ |= news.window == x_.root();
        if (news.event == x_.root()) configured(news.window, frameOf(news));
        return;
    }
    case XCB_CIRCULATE_NOTIFY: return rearranged(false);
    case XCB_GRAVITY_NOTIFY: return rearranged(true);
    case XCB_CREATE_NOTIFY: {
        const auto& news = as<xcb_create_notify_event_t>(event);
        if (news.parent == x_.root()) frames_[news.window] = frameOf(news);
        return doubt(news.parent);
    }
    case XCB_DESTROY_NOTIFY: frames_.erase(as<xcb_destroy_notify_event_t>(event).window); return;
    case XCB_REPARENT_NOTIFY: return doubt(as<xcb_reparent_notify_event_t>(event).event);
    case XCB_PROPERTY_NOTIFY: {
        const auto& news = as<xcb_property_notify_event_t>(event);
        if (news.window == x_.root() && news.atom == clientList_) {
            forgetOwners();
            areClientsOutdated_ = true;
        }
        if (!identifying_.contains(news.atom)) return;
        if (ownersWindows_.contains(news.window)) forgetOwners();
        return doubt(news.window);
    }
    default: return;
    }
}

void XScene::mapped(xcb_window_t parent, xcb_window_t window) {
    if (parent != x_.root()) return;
    layers_.try_emplace(window, x_, window);
    isStackOutdated_ = haveWindowsChanged_ = true;
    noteStranger(Stranger::shown);
    noteUnseen(window, Stranger::shown);
    forgetOwners();
}

void XScene::configured(xcb_window_t window, const Rect& frame) {
    const auto known = frames_.find(window);
    const XLayer* one = layer(window);
    // One that is not mapped has no pixels to move.
    const bool hasMoved = one && (known == frames_.end() || known->second != frame);
    // Moved or restacked, one that may be hidden may have lain over layers taken from the screen and left its pixels
    // there, and one taken from the screen may have shown what lay on the screen where it came.
    if (one && (!one->isClassified() || one->isHidden() || one->isOnScreen())) doubtScreen();
    if (one && (isUnknown(*one) || one->isHidden())) noteUnseen(window, hasMoved ? Stranger::strewn : Stranger::shown);
    isStackOutdated_ = true;
    if (hasMoved && since_.stranger == Stranger::shown) since_.stranger = Stranger::strewn;
    frames_[window] = frame;
}

void XScene::rearranged(bool hasMoved) {
    // A new shape, order or place of what is unknown, or a window gone, may uncover what the screen then keeps.
    doubtScreen();
    isStackOutdated_ = true;
    if (hasMoved && since_.stranger == Stranger::shown) since_.stranger = Stranger::strewn;
}

void XScene::unmapped(xcb_window_t parent, xcb_window_t window) {
    for (auto& entry : layers_) {
        XLayer& one = entry.second;
        if (!one.holds(parent) && !one.holds(window)) continue;
        // It may have been hidden without a moment to notice, and have left its pixels in its frame.
        if (one.isClassified() && !one.isHidden()) continue;
        since_.mayHaveShownHidden = true;
        if (parent == x_.root()) noteStranger(Stranger::strewn);
        one.taint();
    }
    if (parent != x_.root()) return;
    layers_.erase(window);
    haveWindowsChanged_ = true;
    rearranged(false);
    forgetOwners();
}

void XScene::doubt(xcb_window_t window) {
    for (auto& entry : layers_) {
        if (!entry.second.holds(window)) continue;
        if (entry.second.isHidden()) entry.second.taint();
        since_.mayHaveShownHidden |= entry.second.isHidden();
        noteStranger(Stranger::shown);
        entry.second.doubt();
        haveWindowsChanged_ = true;
    }
}

void XScene::noteStranger(Stranger seen) {
    // Redirected, a window draws in its own pixmap and leaves nothing on the screen.
    if (mode_ == Mode::straight) since_.stranger = std::max(since_.stranger, seen);
}

void XScene::noteUnseen(xcb_window_t top, Stranger seen) {
    if (mode_ != Mode::straight) return;
    Stranger& noted = since_.unseen[top];
    noted = std::max(noted, seen);
}

XLayer* XScene::layer(xcb_window_t top) {
    const auto found = layers_.find(top);
    return found == layers_.end() ? nullptr : &found->second;
}

std::vector<std::pair<xcb_window_t, XLayer::State>> XScene::readStack() {
    struct Inquiry {
        xcb_window_t window;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_shape_query_extents_cookie_t shape;
    };
    std::vector<Inquiry> inquiries;
    XBatch batch(x_);
    for (const xcb_window_t window : XWindow::children(x_, x_.root())) {
        inquiries.push_back({window, xcb_get_window_attributes(x_.get(), window), xcb_get_geometry(x_.get(), window),
                             xcb_shape_query_extents(x_.get(), window)});
        batch.sent(3);
    }
    batch.finish();
    std::vector<std::pair<xcb_window_t, XLayer::State>> stack;
    for (const Inquiry& inquiry : inquiries) {
        const auto facts = x_.reply(xcb_get_window_attributes_reply, inquiry.attributes);
        const auto geometry = x_.reply(xcb_get_geometry_reply, inquiry.geometry);
        const auto shape = x_.reply(xcb_shape_query_extents_reply, inquiry.shape);
        if (!facts || !geometry || !shape || facts->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        if (facts->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT) continue;
        stack.emplace_back(inquiry.window, XLayer::State{frameOf(*geometry), geometry->border_width, facts->visual,
                                                         geometry->depth == 32, shape->bounding_shaped != 0,
                                                         facts->override_redirect != 0});
    }
    return stack;
}

void XScene::restack() {
    stack_.clear();
    for (const auto& [window, state] : readStack()) {
        frames_[window] = state.frame;
        if (XLayer* found = layer(window)) {
            found->place(state);
            stack_.push_back(window);
        }
    }
}

std::set<xcb_window_t> XScene::withheld() {
    std::set<Pid> hiddenOwners;
    bool isWhole = true;
    for (const auto& [top, one] : layers_) {
        hiddenOwners.insert(one.hiddenOwners().begin(), one.hiddenOwners().end());
        isWhole &= one.isClassified();
    }
    if (isWhole) forgetOwners();
    unjudgedOwners_.clear();
    std::set<xcb_window_t> tops;
    for (const auto& [top, one] : layers_) {
        const std::optional<Pid> owner = one.popupOwner();
        bool isHiddenPopup = owner && hiddenOwners.contains(*owner);
        // Its owner may have a hidden window in a layer that is yet to be classified.
        if (owner && !isHiddenPopup && !isWhole) {
            const auto verdict = ownerVerdicts_.find(*owner);
            if (verdict == ownerVerdicts_.end()) unjudgedOwners_.insert(*owner);
            isHiddenPopup = verdict == ownerVerdicts_.end() || verdict->second;
        }
        if (!one.isClassified() || one.isHidden() || isHiddenPopup) tops.insert(top);
    }
    return tops;
}

std::set<xcb_window_t> XScene::showing(const std::set<xcb_window_t>& withheld, bool isHopeful) const {
    const auto* area = std::get_if<Rect>(&target_);
    std::set<xcb_window_t> shown;
    Covers covers(area ? *area : Rect{});
    // Before the grab, the stack may name layers that have gone since.
    for (auto top = stack_.rbegin(); top != stack_.rend(); ++top) {
        const auto found = layers_.find(*top);
        if (found == layers_.end() || !isAimedAt(found->second)) continue;
        const XLayer& one = found->second;
        const XSurface& surface = one.surface();
        // One window is captured whole, whatever lies above it.
        const bool shows = !area || covers.isUncovered(surface.frame.intersection(*area));
        if (shows) shown.insert(*top);
        const bool isAllowed = !withheld.contains(*top) || (isHopeful && isUnknown(one));
        // One that is covered already covers nothing more.
        if (area && shows && isAllowed && !surface.isTranslucent && !surface.isShaped) covers.add(surface.frame);
    }
    return shown;
}

XScene::Moment XScene::settle(const std::set<xcb_window_t>& hidden, const std::set<xcb_window_t>& shown) {
    Since since = std::exchange(since_, {});
    // One that may be hidden and is still unknown now, or is judged hidden, may have left its pixels on others when it
    // lay over them out of redirection, where the screen keeps them: the picture must not be taken from there.
    for (const auto& [top, seen] : since.unseen) {
        if (!hidden.contains(top)) continue;
        since.mayHaveShownHidden = true;
        since.stranger = std::max(since.stranger, seen);
    }
    // A layer that is yet to be judged and does not show is left out like a hidden one, but asks for no composing
    // meanwhile: it is judged before it comes to show, and one that goes away unclassified is taken for a hidden one
    // that may have shown.
    const bool showsHidden = std::ranges::any_of(
        hidden, [&](xcb_window_t top) { return shown.contains(top) || !isUnknown(layers_.at(top)); });
    const bool hasShownHidden = showsHidden || mode_ == Mode::hiding || since.mayHaveShownHidden;
    if (hasShownHidden) remnantsGone_ = Deadline(remnantLifetime);
    // A pixmap made since the moment before may hold a hidden window's pixels if they were on screen at either end.
    const bool mayCopyHidden = hasShownHidden || mode_ == Mode::fading;
    // A window is captured from its own pixmap, never cut from the screen.
    const bool isWindow = std::holds_alternative<WindowId>(target_);
    mode_ = showsHidden                  ? Mode::hiding
            : !remnantsGone_.hasPassed() ? Mode::fading
            : isWindow                   ? Mode::composing
                                         : Mode::straight;
    const bool isPlain = mode_ == Mode::straight;
    if (moments_ == 1 && isComposited(x_)) screenTrust_ = Screen::unused;
    if (since.mayHaveShownHidden) doubtScreen();
    const bool isTakingScreen = screenTrust_ == Screen::trusted && mode_ == Mode::fading && !isWindow;
    if (screenTrust_ != Screen::unused && !isTakingScreen) {
        // Out of redirection as they were, those taken from the screen get pixmaps as withdrawn layers do.
        for (auto& [top, one] : layers_) {
            if (one.isOnScreen()) one.withdraw(screenTrust_ == Screen::trusted);
        }
        screenTrust_ = Screen::unused;
    }
    std::set<xcb_window_t> fromScreen;
    if (isTakingScreen) {
        std::vector<XLayer*> candidates;
        for (const xcb_window_t top : shown) {
            XLayer& one = layers_.at(top);
            if (!one.mayShowOnScreen()) continue;
            one.isOnScreen() ? static_cast<void>(fromScreen.insert(top)) : candidates.push_back(&one);
        }
        const std::set<xcb_window_t> elsewhere = XLayer::redirectedElsewhere(x_, candidates);
        for (const XLayer* one : candidates) {
            if (!elsewhere.contains(one->surface().window)) fromScreen.insert(one->surface().window);
        }
    }
    if (isPlain) {
        for (auto& [top, one] : layers_) one.withdraw(false);
    }
    const Rect screen{0, 0, static_cast<double>(x_.screen().width_in_pixels),
                      static_cast<double>(x_.screen().height_in_pixels)};
    // Out of redirection, what they showed may have stayed under any window that came over them.
    std::map<xcb_window_t, Rect> strangers;
    for (const xcb_window_t top : hidden) {
        if (const auto known = frames_.find(top); known != frames_.end()) strangers.insert(*known);
    }

    Moment moment{.screen = isPlain ? screen_ : xcb_render_picture_t{XCB_NONE}};
    std::vector<std::pair<XLayer*, XLayer::WipeInquiry>> wipes;
    for (auto top = stack_.begin(); top != stack_.end(); ++top) {
        XLayer& one = layers_.at(*top);
        if (hidden.contains(*top)) {
            moment.leftOut.insert(one.windows().begin(), one.windows().end());
            if (const auto clients = clientsIn_.find(*top); clients != clientsIn_.end() && !one.isClassified()) {
                moment.leftOut.insert(clients->second.begin(), clients->second.end());
            }
            // What it shows now must not come out when it is allowed again.
            if (one.isClassified()) one.taint();
        } else if (shown.contains(*top)) {
            one.watch();
            if (fromScreen.contains(*top)) {
                one.showOnScreen(formats_, mayCopyHidden);
            } else if (!isPlain) {
                std::vector<Rect> foreign;
                if (one.awaitsCopy()) {
                    // A stranger that went or moved may have left its pixels anywhere on the screen, which the copy
                    // then holds.
                    if (mayCopyHidden && since.stranger == Stranger::strewn) one.taint();
                    std::vector<Rect> above;
                    for (auto other = top + 1; other != stack_.end(); ++other) above.push_back(frames_[*other]);
                    foreign = foreignTo(*top, one.surface().frame, screen, above, strangers);
                } else if (!mayCopyHidden && one.awaitsPixmap()) {
                    // Its new pixmap starts as the screen, which holds others beyond where it showed the moment before,
                    // among them what a hidden window left on one that does not paint, and withheld layers, which draw
                    // on the screen, wherever they lie.
                    const Rect& frame = one.surface().frame;
                    const auto before = std::ranges::find(shown_, *top, &XSurface::window);
                    before == shown_.end() ? foreign.push_back(frame) : subtract(frame, before->frame, foreign);
                    addUnder(*top, frame, strangers, foreign);
                }
                one.present(formats_, mayCopyHidden, foreign);
            }
            if (one.isTainted()) wipes.emplace_back(&one, one.inquireWipe());
            moment.surfaces.push_back(one.surface());
        }
    }
    if (!isPlain) {
        for (auto& [top, one] : layers_) {
            if (!shown.contains(top) || hidden.contains(top)) one.forgetCopy();
        }
    }
    for (const auto& [one, inquiry] : wipes) {
        tellWipe(one->surface().window, wipeBegins);
        one->wipe(inquiry);
        tellWipe(one->surface().window, wipeEnds);
    }
    if (!wipes.empty() && x_.sync()) drainEvents();

    moment.dirty = differences(shown_, moment.surfaces);
    shown_ = moment.surfaces;
    for (auto surface = shown_.begin(); surface != shown_.end(); ++surface) {
        XLayer& one = layers_.at(surface->window);
        const Rect damage = one.damage();
        const auto hidesDamage = [&](const XSurface& above) { return above.covers(damage); };
        if (!damage.isEmpty() && std::none_of(surface + 1, shown_.end(), hidesDamage)) moment.dirty.push_back(damage);
        one.clearDamage();
    }
    // From the end of the moment, which over thousands of windows to redirect can itself take longer.
    if (hasShownHidden) remnantsGone_ = Deadline(remnantLifetime);
    return moment;
}

void XScene::tellWipe(xcb_window_t top, std::uint32_t phase) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = x_.root();
    message.type = wipeAtom_;
    message.data.data32[0] = top;
    message.data.data32[1] = phase;
    message.data.data32[2] = self_;
    xcb_send_event(x_.get(), false, x_.root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

bool XScene::isUnknown(const XLayer& layer) const {
    return !layer.isClassified() || (layer.popupOwner() && unjudgedOwners_.contains(*layer.popupOwner()));
}

bool XScene::isAimedAt(const XLayer& layer) const {
    const auto* area = std::get_if<Rect>(&target_);
    return area ? area->intersects(layer.surface().frame) : layer.holds(std::get<WindowId>(target_));
}

} // namespace tolvi
