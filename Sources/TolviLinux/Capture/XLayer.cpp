#include "TolviLinux/Capture/XLayer.h"

#include "TolviLinux/Privacy/WindowJudges.h"
#include "TolviLinux/Windows/XWindows.h"
#include "TolviLinux/X11/XMonitor.h"

#include <xcb/composite.h>
#include <xcb/shape.h>

namespace tolvi {
namespace {

constexpr xcb_rectangle_t everything{0, 0, INT16_MAX, INT16_MAX};
/// As long as a still waits for its owners to repaint what it wiped.
constexpr Seconds foreignRepaintWait = 1s;

/// Each window is watched before its children are read, so that no later change goes unseen. Gives each top's
/// windows, itself first, with one round trip for each level of depth however many tops there are.
std::vector<std::vector<xcb_window_t>> watchSubtrees(XConnection& x, std::span<XLayer* const> layers) {
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    std::vector<std::vector<xcb_window_t>> subtrees;
    for (const XLayer* layer : layers) subtrees.push_back({layer->surface().window});
    std::vector<std::size_t> done(layers.size(), 0);
    for (bool isGrowing = true; isGrowing;) {
        std::vector<std::pair<std::size_t, xcb_query_tree_cookie_t>> requests;
        XBatch batch(x);
        for (std::size_t i = 0; i < subtrees.size(); ++i) {
            for (; done[i] < subtrees[i].size(); ++done[i]) {
                xcb_change_window_attributes(x.get(), subtrees[i][done[i]], XCB_CW_EVENT_MASK, &events);
                requests.emplace_back(i, xcb_query_tree(x.get(), subtrees[i][done[i]]));
                batch.sent(2);
            }
        }
        batch.finish();
        isGrowing = !requests.empty();
        for (const auto& [i, request] : requests) {
            const auto tree = x.reply(xcb_query_tree_reply, request);
            if (tree) {
                std::copy_n(xcb_query_tree_children(tree.get()), tree->children_len, std::back_inserter(subtrees[i]));
            }
        }
    }
    return subtrees;
}

void blacken(XConnection& x, xcb_drawable_t drawable) {
    const xcb_gcontext_t context = xcb_generate_id(x.get());
    const std::uint32_t black = 0;
    xcb_create_gc(x.get(), context, drawable, XCB_GC_FOREGROUND, &black);
    xcb_poly_fill_rectangle(x.get(), drawable, context, 1, &everything);
    xcb_free_gc(x.get(), context);
}

} // namespace

XLayer::XLayer(XConnection& x, xcb_window_t window) : x_(x), surface_{.window = window}, windows_{window} {
    xcb_shape_select_input(x_.get(), window, true);
}

XLayer::~XLayer() {
    releaseSurface();
    if (damageWatch_ != XCB_NONE) xcb_damage_destroy(x_.get(), damageWatch_);
    if (isRedirected_) xcb_composite_unredirect_window(x_.get(), surface_.window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
}

void XLayer::classify(std::span<XLayer* const> layers, AppIdentities& identities, const WindowFilter& filter) {
    if (layers.empty()) return;
    XConnection& x = layers.front()->x_;
    const std::vector<std::vector<xcb_window_t>> subtrees = watchSubtrees(x, layers);
    // A frame holds dozens of windows for its decorations, which have no name or class: only a window with one of
    // these, and each top, which a layer of nameless windows goes by, is read whole.
    const std::set<xcb_atom_t> naming{XCB_ATOM_WM_NAME, XCB_ATOM_WM_CLASS, x.atom("_NET_WM_NAME")};
    std::vector<std::vector<xcb_list_properties_cookie_t>> listings(subtrees.size());
    XBatch batch(x);
    for (std::size_t i = 0; i < subtrees.size(); ++i) {
        for (const xcb_window_t window : subtrees[i]) listings[i].push_back(xcb_list_properties(x.get(), window));
        batch.sent(subtrees[i].size());
    }
    batch.finish();
    std::vector<xcb_window_t> named;
    std::vector<bool> isWhole(subtrees.size(), true);
    for (std::size_t i = 0; i < subtrees.size(); ++i) {
        for (std::size_t j = 0; j < subtrees[i].size(); ++j) {
            const auto listing = x.reply(xcb_list_properties_reply, listings[i][j]);
            // A window that went away while it was read may have left its pixels, and nothing to judge them by.
            if (!listing) isWhole[i] = false;
            const std::span atoms(xcb_list_properties_atoms(listing.get()),
                                  listing ? static_cast<std::size_t>(listing->atoms_len) : 0);
            if (j == 0 || std::ranges::any_of(atoms, [&](xcb_atom_t atom) { return naming.contains(atom); })) {
                named.push_back(subtrees[i][j]);
            }
        }
    }
    const std::vector<XWindow> windows = XWindow::read(x, named);
    // The windows that could be read keep the order of the subtrees, so each layer's are a run of them.
    auto next = windows.begin();
    auto asked = named.begin();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const std::set<xcb_window_t> members(subtrees[i].begin(), subtrees[i].end());
        const auto first = next;
        while (next != windows.end() && members.contains(next->id)) ++next;
        const auto askedFirst = asked;
        while (asked != named.end() && members.contains(*asked)) ++asked;
        const bool isRead = isWhole[i] && next - first == asked - askedFirst;
        layers[i]->judge(subtrees[i], std::span(first, next), isRead, identities, filter);
    }
}

namespace {

struct Judged {
    bool isHidden = false;
    bool isNotKnown = false; ///< Its judges are asked meanwhile, and the verdict comes in a later moment.
};

Judged judged(const XWindow& window, const AppIdentity& identity, AppIdentities& identities,
              const WindowFilter& filter) {
    const WindowRow row = windowRow(window, identity, {}, identities.judges().verdict(window, identity));
    return {row.sharingState == 0 || filter(row), row.verdict == Verdict::notKnown};
}

} // namespace

bool XLayer::isAnyHidden(std::span<const XWindow> windows, AppIdentities& identities, const WindowFilter& filter) {
    const std::vector<AppIdentity> owners = identities.of(windows);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const Judged verdict = judged(windows[i], owners[i], identities, filter);
        if (verdict.isHidden || verdict.isNotKnown) return true;
    }
    return false;
}

void XLayer::judge(std::span<const xcb_window_t> subtree, std::span<const XWindow> windows, bool isWhole,
                   AppIdentities& identities, const WindowFilter& filter) {
    windows_ = {subtree.begin(), subtree.end()};

    // Frames and inner windows say nothing about themselves. A layer where none does goes by its process.
    const auto isNamed = [](const XWindow& window) { return window.title || window.windowClass != WindowClass{}; };
    const bool isAnonymous = std::ranges::none_of(windows, isNamed);
    hiddenOwners_.clear();
    popupOwner_.reset();
    isUnread_ = false;
    for (const XWindow& window : windows) {
        if (isAnonymous ? window.id != surface_.window : !isNamed(window)) continue;
        const Judged verdict = judged(window, identities.of(window), identities, filter);
        isUnread_ |= verdict.isNotKnown;
        if (verdict.isHidden) hiddenOwners_.insert(window.pid);
        if (window.kind == XWindow::Kind::floating && !window.isMarkedShareable) popupOwner_ = window.pid;
    }
    isHidden_ = !hiddenOwners_.empty();
    // It may be a frame whose client has just gone.
    isTainted_ |= isAnonymous && !popupOwner_;
    isClassified_ = isWhole;
}

void XLayer::resized(const Rect& frame) {
    if (frame.width != surface_.frame.width || frame.height != surface_.frame.height) isFresh_ = true;
}

void XLayer::place(const State& state) {
    surface_ = {surface_.window, surface_.picture, state.frame, state.border, state.isTranslucent, state.isShaped};
    visual_ = state.visual;
    isOverrideRedirect_ = state.isOverrideRedirect;
}

void XLayer::showOnScreen(const XPictureFormats& formats, bool mayCopyHidden) {
    const Point corner{surface_.frame.x, surface_.frame.y};
    if (!std::exchange(isOnScreen_, true)) {
        releaseSurface();
        surface_.picture = xcb_generate_id(x_.get());
        const std::uint32_t includeInferiors = XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS;
        xcb_render_create_picture(x_.get(), surface_.picture, x_.root(), formats.of(x_.screen().root_visual),
                                  XCB_RENDER_CP_SUBWINDOW_MODE, &includeInferiors);
        isTainted_ |= mayCopyHidden;
    } else if (corner == screenCorner_) {
        return;
    }
    // A picture is read from its frame's corner, as a pixmap of its own would be.
    screenCorner_ = corner;
    const auto fixed = [](double value) { return static_cast<xcb_render_fixed_t>(value * 65536); };
    xcb_render_set_picture_transform(x_.get(), surface_.picture,
                                     {fixed(1), 0, fixed(corner.x), 0, fixed(1), fixed(corner.y), 0, 0, fixed(1)});
}

std::set<xcb_window_t> XLayer::redirectedElsewhere(XConnection& x, std::span<XLayer* const> layers) {
    // Only a redirected window has a pixmap to name.
    std::vector<std::pair<xcb_pixmap_t, xcb_void_cookie_t>> probes;
    for (const XLayer* layer : layers) {
        const xcb_pixmap_t pixmap = xcb_generate_id(x.get());
        probes.emplace_back(pixmap, xcb_composite_name_window_pixmap_checked(x.get(), layer->surface_.window, pixmap));
    }
    std::set<xcb_window_t> redirected;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (!x.succeeded(probes[i].second)) continue;
        redirected.insert(layers[i]->surface_.window);
        xcb_free_pixmap(x.get(), probes[i].first);
    }
    return redirected;
}

void XLayer::withdraw(bool hasKeptScreen) {
    const bool wasOnScreen = std::exchange(isOnScreen_, false);
    if (wasOnScreen && hasKeptScreen) isFresh_ = false;
    if (std::exchange(isRedirected_, false)) {
        xcb_composite_unredirect_window(x_.get(), surface_.window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    } else if (!wasOnScreen) {
        return;
    }
    releaseSurface();
    isBare_ = true;
    // Its next pixmap is copied afresh.
    stains_.clear();
}

void XLayer::present(const XPictureFormats& formats, bool mayCopyHidden, std::span<const Rect> foreign) {
    if (std::exchange(isOnScreen_, false)) {
        // Its frame on screen may hold whatever has shown there since it was wiped, which its new pixmap copies.
        releaseSurface();
        isTainted_ = true;
    }
    const bool isCopy = awaitsCopy();
    // The server starts the pixmap as a copy of the screen there.
    if (!std::exchange(isRedirected_, true)) {
        xcb_composite_redirect_window(x_.get(), surface_.window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    }
    if (!std::exchange(isFresh_, false) && !std::exchange(isBare_, false)) return;
    isBare_ = false;
    releaseSurface();
    const xcb_pixmap_t pixmap = xcb_generate_id(x_.get());
    surface_.picture = xcb_generate_id(x_.get());
    xcb_composite_name_window_pixmap(x_.get(), surface_.window, pixmap);
    xcb_render_create_picture(x_.get(), surface_.picture, pixmap, formats.of(visual_), 0, nullptr);
    xcb_free_pixmap(x_.get(), pixmap);
    const auto stain = [&](std::span<const Rect> places) {
        for (const Rect& place : places) stains_.push_back(relativeTo({surface_.frame.x, surface_.frame.y}, place));
    };
    // Out of its shape, the copy holds what lay beneath it.
    if (isCopy && !surface_.isShaped) {
        stain(mayCopyHidden ? foreign : std::span<const Rect>());
    } else if (mayCopyHidden) {
        isTainted_ = true;
    } else if (!isCopy) {
        stain(foreign);
    }
}

XLayer::WipeInquiry XLayer::inquireWipe() {
    WipeInquiry requests;
    for (const xcb_window_t window : windows_) {
        requests.push_back({window, xcb_get_window_attributes(x_.get(), window), std::nullopt});
        if (!isTainted_) requests.back().corner = xcb_translate_coordinates(x_.get(), window, x_.root(), 0, 0);
    }
    return requests;
}

void XLayer::wipe(const WipeInquiry& requests) {
    const bool isWhole = std::exchange(isTainted_, false);
    const std::vector<Rect> stains = std::exchange(stains_, {});
    if (isWhole) {
        // Out of redirection, the windows themselves are blackened below, on the screen.
        if (isRedirected_ && surface_.picture != XCB_NONE) {
            xcb_render_fill_rectangles(x_.get(), XCB_RENDER_PICT_OP_SRC, surface_.picture, {}, 1, &everything);
        }
    } else {
        std::vector<xcb_rectangle_t> inside(stains.size());
        std::ranges::transform(stains, inside.begin(), wire);
        xcb_render_fill_rectangles(x_.get(), XCB_RENDER_PICT_OP_SRC, surface_.picture, {},
                                   static_cast<std::uint32_t>(inside.size()), inside.data());
    }
    willRepaint_ = false;
    for (const auto& [window, attributes, corner] : requests) {
        const auto facts = x_.reply(xcb_get_window_attributes_reply, attributes);
        XOwned<xcb_translate_coordinates_reply_t> place;
        if (corner) place = x_.reply(xcb_translate_coordinates_reply, *corner);
        if (!facts || facts->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        if (facts->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT) continue;
        willRepaint_ |= (facts->all_event_masks & XCB_EVENT_MASK_EXPOSURE) != 0;
        if (isWhole) {
            // A window of another depth than its parent has a pixmap of its own, which no fill of its parent reaches.
            blacken(x_, window);
            xcb_clear_area(x_.get(), true, window, 0, 0, 0, 0);
            continue;
        }
        // One of another depth is redirected by the server whatever we ask, and so kept its pixmap.
        if (!place) continue;
        const Point offset{place->dst_x - surface_.frame.x, place->dst_y - surface_.frame.y};
        // A clearing would fill the background first, which the window's owner may paint over only later.
        for (const Rect& stain : stains) {
            const xcb_rectangle_t area = wire(relativeTo(offset, stain));
            xcb_expose_event_t expose{};
            expose.response_type = XCB_EXPOSE;
            expose.window = window;
            expose.x = static_cast<std::uint16_t>(std::max<std::int16_t>(area.x, 0));
            expose.y = static_cast<std::uint16_t>(std::max<std::int16_t>(area.y, 0));
            expose.width = area.width;
            expose.height = area.height;
            xcb_send_event(x_.get(), false, window, XCB_EVENT_MASK_EXPOSURE, reinterpret_cast<const char*>(&expose));
        }
    }
    foreignWipe_ = ForeignWipe::none;
    damaged({0, 0, surface_.frame.width, surface_.frame.height});
}

void XLayer::wipedElsewhere(bool hasBegun) {
    if (hasBegun) {
        foreignWipe_ = ForeignWipe::underWay;
        foreignWipeOver_ = Deadline(foreignRepaintWait);
    } else if (foreignWipe_ == ForeignWipe::underWay) {
        foreignWipe_ = ForeignWipe::done;
    }
}

void XLayer::watch() {
    if (damageWatch_ != XCB_NONE) return;
    damageWatch_ = xcb_generate_id(x_.get());
    xcb_damage_create(x_.get(), damageWatch_, surface_.window, XCB_DAMAGE_REPORT_LEVEL_BOUNDING_BOX);
}

void XLayer::damaged(const Rect& area) {
    damage_ = damage_.united(area);
    awaitsRepaint_ = false;
    // The wipe's own damage comes before it is done; what comes after is the owners' painting.
    if (foreignWipe_ == ForeignWipe::done) {
        foreignWipe_ = ForeignWipe::repainting;
        foreignWipeOver_ = Deadline(repaintTime);
    }
}

Rect XLayer::damage() const {
    const Rect& frame = surface_.frame;
    return frame.intersection(
        {frame.x + surface_.border + damage_.x, frame.y + surface_.border + damage_.y, damage_.width, damage_.height});
}

void XLayer::clearDamage() {
    if (damage_.isEmpty()) return;
    if (damageWatch_ != XCB_NONE) xcb_damage_subtract(x_.get(), damageWatch_, XCB_NONE, XCB_NONE);
    damage_ = {};
    // Damage up to here was the wipe's own.
    awaitsRepaint_ = std::exchange(willRepaint_, false);
}

void XLayer::releaseSurface() {
    if (surface_.picture != XCB_NONE) xcb_render_free_picture(x_.get(), std::exchange(surface_.picture, XCB_NONE));
}

} // namespace tolvi
