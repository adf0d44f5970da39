#include "TolviLinux/Capture/XLayer.h"

#include "TolviLinux/Windows/XWindows.h"

#include <xcb/composite.h>
#include <xcb/shape.h>

namespace tolvi {
namespace {

constexpr xcb_rectangle_t everything{0, 0, INT16_MAX, INT16_MAX};
/// As long as a still waits for its owners to repaint what it wiped.
constexpr Seconds foreignRepaintWait = 1s;

/// Each window is watched before its children are read, so that no later change goes unseen.
std::vector<xcb_window_t> watchSubtree(XConnection& x, xcb_window_t top) {
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    std::vector<xcb_window_t> windows{top};
    for (std::size_t done = 0; done < windows.size();) {
        std::vector<xcb_query_tree_cookie_t> requests;
        for (; done < windows.size(); ++done) {
            xcb_change_window_attributes(x.get(), windows[done], XCB_CW_EVENT_MASK, &events);
            requests.push_back(xcb_query_tree(x.get(), windows[done]));
        }
        for (const auto request : requests) {
            const auto tree = x.reply(xcb_query_tree_reply, request);
            if (tree) std::copy_n(xcb_query_tree_children(tree.get()), tree->children_len, std::back_inserter(windows));
        }
    }
    return windows;
}

void blacken(XConnection& x, xcb_drawable_t drawable) {
    const xcb_gcontext_t context = xcb_generate_id(x.get());
    const std::uint32_t black = 0;
    xcb_create_gc(x.get(), context, drawable, XCB_GC_FOREGROUND, &black);
    xcb_poly_fill_rectangle(x.get(), drawable, context, 1, &everything);
    xcb_free_gc(x.get(), context);
}

} // namespace

XLayer::XLayer(XConnection& x, xcb_window_t window)
    : x_(x), surface_{.window = window}, damageWatch_(xcb_generate_id(x.get())), windows_{window} {
    xcb_damage_create(x_.get(), damageWatch_, window, XCB_DAMAGE_REPORT_LEVEL_BOUNDING_BOX);
    xcb_shape_select_input(x_.get(), window, true);
}

XLayer::~XLayer() {
    releaseSurface();
    xcb_damage_destroy(x_.get(), damageWatch_);
}

void XLayer::classify(AppIdentities& identities, const WindowFilter& filter) {
    const std::vector<xcb_window_t> subtree = watchSubtree(x_, surface_.window);
    windows_ = {subtree.begin(), subtree.end()};
    const std::vector<XWindow> windows = XWindow::read(x_, subtree);

    // Frames and inner windows say nothing about themselves. A layer where none does goes by its process.
    const auto isNamed = [](const XWindow& window) { return window.title || window.windowClass != WindowClass{}; };
    const bool isAnonymous = std::ranges::none_of(windows, isNamed);
    hiddenOwners_.clear();
    popupOwner_.reset();
    isUnread_ = false;
    for (const XWindow& window : windows) {
        if (isAnonymous ? window.id != surface_.window : !isNamed(window)) continue;
        const AppIdentity identity = identities.of(window);
        const WindowRow row = windowRow(window, identity, {}, identities.privateMode(window, identity));
        // Its browser is asked meanwhile, and the verdict comes in a later moment.
        isUnread_ |= row.privateMode == PrivateMode::unread;
        if (row.sharingState == 0 || filter(row)) hiddenOwners_.insert(window.pid);
        if (window.kind == XWindow::Kind::floating && !window.isMarkedShareable) popupOwner_ = window.pid;
    }
    isHidden_ = !hiddenOwners_.empty();
    // It may be a frame whose client has just gone.
    isTainted_ |= isAnonymous && !popupOwner_;
    // A window that went away while it was read may have left its pixels, and nothing to judge them by.
    isClassified_ = windows.size() == subtree.size();
}

void XLayer::resized(const Rect& frame) {
    if (frame.width != surface_.frame.width || frame.height != surface_.frame.height) isFresh_ = true;
}

void XLayer::update(const State& state, const XPictureFormats& formats, bool mayCopyHidden) {
    surface_ = {surface_.window, surface_.picture, state.frame, state.border, state.isTranslucent, state.isShaped};
    if (!std::exchange(isFresh_, false)) return;
    releaseSurface();
    const xcb_pixmap_t pixmap = xcb_generate_id(x_.get());
    surface_.picture = xcb_generate_id(x_.get());
    xcb_composite_name_window_pixmap(x_.get(), surface_.window, pixmap);
    xcb_render_create_picture(x_.get(), surface_.picture, pixmap, formats.of(state.visual), 0, nullptr);
    xcb_free_pixmap(x_.get(), pixmap);
    isTainted_ |= mayCopyHidden;
}

XLayer::WipeInquiry XLayer::inquireWipe() {
    WipeInquiry requests;
    for (const xcb_window_t window : windows_) {
        requests.emplace_back(window, xcb_get_window_attributes(x_.get(), window));
    }
    return requests;
}

void XLayer::wipe(const WipeInquiry& requests) {
    xcb_render_fill_rectangles(x_.get(), XCB_RENDER_PICT_OP_SRC, surface_.picture, {}, 1, &everything);
    willRepaint_ = false;
    for (const auto& [window, request] : requests) {
        const auto facts = x_.reply(xcb_get_window_attributes_reply, request);
        if (!facts || facts->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        if (facts->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT) continue;
        // A window of another depth than its parent has a pixmap of its own, which the fill above did not reach.
        blacken(x_, window);
        xcb_clear_area(x_.get(), true, window, 0, 0, 0, 0);
        willRepaint_ |= (facts->all_event_masks & XCB_EVENT_MASK_EXPOSURE) != 0;
    }
    isTainted_ = false;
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
    xcb_damage_subtract(x_.get(), damageWatch_, XCB_NONE, XCB_NONE);
    damage_ = {};
    // Damage up to here was the wipe's own.
    awaitsRepaint_ = std::exchange(willRepaint_, false);
}

void XLayer::releaseSurface() {
    if (surface_.picture != XCB_NONE) xcb_render_free_picture(x_.get(), std::exchange(surface_.picture, XCB_NONE));
}

} // namespace tolvi
