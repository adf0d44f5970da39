#include "TolviLinux/X11/XWindow.h"

#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Text.h"
#include "TolviLinux/X11/XProperty.h"

#include <numeric>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <xcb/res.h>

namespace tolvi {
namespace {

/// The process behind each connection, from one request.
class Owners {
public:
    explicit Owners(XConnection& x) {
        if (!x.has(xcb_res_id)) return;
        resourceMask_ = xcb_get_setup(x.get())->resource_id_mask;
        const xcb_res_client_id_spec_t everyone{XCB_NONE, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        const auto reply = x.reply(xcb_res_query_client_ids_reply, xcb_res_query_client_ids(x.get(), 1, &everyone));
        if (!reply) return;
        for (auto at = xcb_res_query_client_ids_ids_iterator(reply.get()); at.rem > 0;
             xcb_res_client_id_value_next(&at)) {
            if (at.data->length == 0) continue;
            pids_[at.data->spec.client & ~resourceMask_] =
                static_cast<std::int32_t>(*xcb_res_client_id_value_value(at.data));
        }
    }

    std::int32_t of(xcb_window_t window) const {
        const auto found = pids_.find(window & ~resourceMask_);
        return found == pids_.end() ? 0 : found->second;
    }

private:
    std::uint32_t resourceMask_ = 0;
    std::unordered_map<std::uint32_t, std::int32_t> pids_;
};

/// From how many windows on the server's replies cost more than round trips do.
constexpr std::size_t many = 8;

struct Atoms {
    explicit Atoms(XConnection& x) {
        const std::pair<xcb_atom_t*, std::string_view> table[] = {
            {&name, "_NET_WM_NAME"},
            {&managed, "WM_STATE"},
            {&state, "_NET_WM_STATE"},
            {&iconified, "_NET_WM_STATE_HIDDEN"},
            {&fullScreen, "_NET_WM_STATE_FULLSCREEN"},
            {&hiddenWithApp, hiddenWithAppState},
            {&type, "_NET_WM_WINDOW_TYPE"},
            {&normal, "_NET_WM_WINDOW_TYPE_NORMAL"},
            {&dialog, "_NET_WM_WINDOW_TYPE_DIALOG"},
            {&desktop, "_NET_WM_WINDOW_TYPE_DESKTOP"},
            {&vendorOverride, "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE"},
            {&extents, "_NET_FRAME_EXTENTS"},
            {&opacity, "_NET_WM_WINDOW_OPACITY"},
            {&sharing, "_TOLVI_SHARING"},
        };
        // The extension that tells the owners is asked for meanwhile.
        xcb_prefetch_extension_data(x.get(), &xcb_res_id);
        std::vector<std::string_view> names;
        for (const auto& each : table) names.push_back(each.second);
        const std::vector<xcb_atom_t> interned = x.atoms(names);
        for (std::size_t i = 0; i < interned.size(); ++i) *table[i].first = interned[i];
    }

    xcb_atom_t name = XCB_ATOM_NONE;
    xcb_atom_t managed = XCB_ATOM_NONE;
    xcb_atom_t state = XCB_ATOM_NONE;
    xcb_atom_t iconified = XCB_ATOM_NONE;
    xcb_atom_t fullScreen = XCB_ATOM_NONE;
    xcb_atom_t hiddenWithApp = XCB_ATOM_NONE;
    xcb_atom_t type = XCB_ATOM_NONE;
    xcb_atom_t normal = XCB_ATOM_NONE;
    xcb_atom_t dialog = XCB_ATOM_NONE;
    xcb_atom_t desktop = XCB_ATOM_NONE;
    xcb_atom_t vendorOverride = XCB_ATOM_NONE;
    xcb_atom_t extents = XCB_ATOM_NONE;
    xcb_atom_t opacity = XCB_ATOM_NONE;
    xcb_atom_t sharing = XCB_ATOM_NONE;
};

WindowClass classOf(const XProperty& property) {
    const std::string both = property.text(XProperty::Encoding::utf8OrLatin1).value_or("");
    const auto names = Text::split(both, '\0');
    if (names.size() < 2) return {both, both};
    return {std::string(names[0]), std::string(names[1])};
}

XWindow::Kind kindOf(const XProperty& types, bool isTransient, const Atoms& atoms) {
    // In order of preference. Toolkits put the vendor's type before the real one of any frameless window.
    for (const xcb_atom_t type : types.numbers()) {
        if (type == atoms.vendorOverride) continue;
        if (type == atoms.normal) return XWindow::Kind::normal;
        if (type == atoms.dialog) return XWindow::Kind::dialog;
        return type == atoms.desktop ? XWindow::Kind::desktop : XWindow::Kind::floating;
    }
    return isTransient ? XWindow::Kind::dialog : XWindow::Kind::normal;
}

XWindow::Extents extentsOf(const XProperty& property) {
    const auto sides = property.numbers();
    if (sides.size() != 4) return {};
    const auto side = [&](int index) { return static_cast<double>(sides[index]); };
    return {side(0), side(1), side(2), side(3)};
}

/// A property asked for only where it can tell something; reads as absent where it was not.
XProperty taken(XConnection& x, std::optional<XProperty::Request>& request) {
    if (!request) return {};
    return {x, *std::exchange(request, std::nullopt)};
}

/// The requests about one window. About many, in three rounds, each sent for all windows before a reply is read, so
/// that the server writes far fewer, and together: the properties that the window has; their values, and WM_NAME where
/// _NET_WM_NAME is not there; then WM_NAME where _NET_WM_NAME gave no title, with the window's attributes, last so that
/// a window that went meanwhile is left out. About a few, where each round trip costs more than replies do, all in one
/// round.
class Inquiry {
public:
    /// Sends the one round when nothing is listed, and the second round when the window's properties are.
    Inquiry(XConnection& x, const Atoms& atoms, xcb_window_t id,
            std::optional<std::span<const xcb_atom_t>> listed = std::nullopt)
        : x_(x), atoms_(atoms), id_(id) {
        const auto has = [&](xcb_atom_t name) { return !listed || contains(*listed, name); };
        const auto ask = [&](xcb_atom_t name) -> std::optional<XProperty::Request> {
            if (!has(name)) return std::nullopt;
            ++asked_;
            return XProperty::request(x, id, name);
        };
        windowClass_ = ask(XCB_ATOM_WM_CLASS);
        name_ = ask(atoms.name);
        hasOldName_ = has(XCB_ATOM_WM_NAME);
        if (!listed || !name_) oldName_ = ask(XCB_ATOM_WM_NAME);
        // A property that is there has a type, so the list tells.
        if (listed) isTransient_ = contains(*listed, XCB_ATOM_WM_TRANSIENT_FOR);
        if (!listed) transientFor_ = ask(XCB_ATOM_WM_TRANSIENT_FOR);
        type_ = ask(atoms.type);
        managed_ = ask(atoms.managed);
        state_ = ask(atoms.state);
        extents_ = ask(atoms.extents);
        opacity_ = ask(atoms.opacity);
        sharing_ = ask(atoms.sharing);
        if (!listed) askAttributes();
    }

    /// The requests sent so far.
    std::size_t asked() const { return asked_; }

    /// Reads the properties.
    void readProperties() {
        isOldNameAsked_ = oldName_.has_value();
        window_ = properties();
    }

    /// Sends what the properties leave to ask.
    void askRest() {
        if (!window_.title && hasOldName_ && !isOldNameAsked_) {
            oldName_ = XProperty::request(x_, id_, XCB_ATOM_WM_NAME);
            ++asked_;
        }
        if (!isAttributesAsked_) askAttributes();
    }

    /// Reads the rest.
    std::optional<XWindow> answer() {
        XWindow window = std::move(window_);
        if (oldName_) window.title = taken(x_, oldName_).text(XProperty::Encoding::utf8OrLatin1);
        const auto facts = x_.reply(xcb_get_window_attributes_reply, attributes_);
        const auto size = x_.reply(xcb_get_geometry_reply, geometry_);
        const auto corner = x_.reply(xcb_translate_coordinates_reply, position_);
        if (!facts || !size || !corner) return std::nullopt;
        window.isViewable = facts->map_state == XCB_MAP_STATE_VIEWABLE;
        if (facts->override_redirect) window.kind = XWindow::Kind::floating;
        const XWindow::Extents& frame = window.frame;
        const double border = size->border_width;
        window.bounds = {corner->dst_x - border - frame.left, corner->dst_y - border - frame.top,
                         size->width + 2 * border + frame.left + frame.right,
                         size->height + 2 * border + frame.top + frame.bottom};
        return window;
    }

private:
    XWindow properties() {
        XWindow window{.id = id_, .windowClass = classOf(taken(x_, windowClass_))};
        window.title = taken(x_, name_).text(XProperty::Encoding::utf8);
        // Where it was asked along with the newer.
        const XProperty oldTitle = taken(x_, oldName_);
        if (!window.title) window.title = oldTitle.text(XProperty::Encoding::utf8OrLatin1);
        const bool isTransient = isTransient_ || taken(x_, transientFor_).exists();
        window.kind = kindOf(taken(x_, type_), isTransient, atoms_);
        window.isManaged = taken(x_, managed_).number().value_or(0) != 0;
        const XProperty states = taken(x_, state_);
        window.isIconified = states.has(atoms_.iconified);
        window.isHiddenWithApp = window.isIconified && states.has(atoms_.hiddenWithApp);
        window.isFullScreen = states.has(atoms_.fullScreen);
        window.frame = extentsOf(taken(x_, extents_));
        window.opacity = taken(x_, opacity_).number().value_or(UINT32_MAX) / double{UINT32_MAX};
        window.isMarkedShareable = taken(x_, sharing_).number() == 1U;
        return window;
    }

    void askAttributes() {
        attributes_ = xcb_get_window_attributes(x_.get(), id_);
        geometry_ = xcb_get_geometry(x_.get(), id_);
        position_ = xcb_translate_coordinates(x_.get(), id_, x_.root(), 0, 0);
        asked_ += 3;
        isAttributesAsked_ = true;
    }

    XConnection& x_;
    const Atoms& atoms_;
    xcb_window_t id_;
    bool hasOldName_ = false;
    bool isTransient_ = false;
    bool isOldNameAsked_ = false;
    bool isAttributesAsked_ = false;
    std::size_t asked_ = 0;
    std::optional<XProperty::Request> windowClass_;
    std::optional<XProperty::Request> name_;
    std::optional<XProperty::Request> oldName_;
    std::optional<XProperty::Request> transientFor_;
    std::optional<XProperty::Request> type_;
    std::optional<XProperty::Request> managed_;
    std::optional<XProperty::Request> state_;
    std::optional<XProperty::Request> extents_;
    std::optional<XProperty::Request> opacity_;
    std::optional<XProperty::Request> sharing_;
    XWindow window_;
    xcb_get_window_attributes_cookie_t attributes_{};
    xcb_get_geometry_cookie_t geometry_{};
    xcb_translate_coordinates_cookie_t position_{};
};

/// Those of the windows that put pixels on the screen.
std::vector<bool> showing(XConnection& x, std::span<const xcb_window_t> ids) {
    std::vector<xcb_get_window_attributes_cookie_t> requests;
    XBatch batch(x);
    for (const xcb_window_t id : ids) {
        requests.push_back(xcb_get_window_attributes(x.get(), id));
        batch.sent(1);
    }
    batch.finish();
    std::vector<bool> shows;
    for (const auto request : requests) {
        const auto facts = x.reply(xcb_get_window_attributes_reply, request);
        shows.push_back(facts && facts->map_state == XCB_MAP_STATE_VIEWABLE &&
                        facts->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT);
    }
    return shows;
}

} // namespace

std::vector<XWindow> XWindow::read(XConnection& x, std::span<const xcb_window_t> ids) {
    if (ids.empty()) return {};
    const Atoms atoms{x};
    std::vector<Inquiry> inquiries;
    inquiries.reserve(ids.size());
    XBatch batch(x);
    if (ids.size() >= many) {
        std::vector<xcb_list_properties_cookie_t> requests;
        requests.reserve(ids.size());
        for (const xcb_window_t id : ids) {
            requests.push_back(xcb_list_properties(x.get(), id));
            batch.sent(1);
        }
        batch.finish();
        // All read before more is sent, so that the server gathers the next replies too.
        std::vector<XOwned<xcb_list_properties_reply_t>> listings;
        listings.reserve(ids.size());
        for (const auto request : requests) listings.push_back(x.reply(xcb_list_properties_reply, request));
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (!listings[i]) continue;
            const std::span listed(xcb_list_properties_atoms(listings[i].get()), listings[i]->atoms_len);
            inquiries.emplace_back(x, atoms, ids[i], listed);
            batch.sent(inquiries.back().asked());
        }
    } else {
        for (const xcb_window_t id : ids) inquiries.emplace_back(x, atoms, id);
    }
    batch.finish();
    const Owners owners(x);
    for (Inquiry& inquiry : inquiries) inquiry.readProperties();
    for (Inquiry& inquiry : inquiries) {
        const std::size_t before = inquiry.asked();
        inquiry.askRest();
        batch.sent(inquiry.asked() - before);
    }
    batch.finish();

    std::vector<XWindow> windows;
    for (Inquiry& inquiry : inquiries) {
        auto window = inquiry.answer();
        if (!window) continue;
        window->pid = owners.of(window->id);
        windows.push_back(std::move(*window));
    }
    return windows;
}

std::vector<XWindow> XWindow::readNames(XConnection& x, std::span<const xcb_window_t> ids) {
    const xcb_atom_t name = x.atom("_NET_WM_NAME");
    // Of many, the older name only where the newer gives no title, as for a whole window.
    const bool isMany = ids.size() >= many;
    struct Names {
        xcb_window_t id;
        XProperty::Request windowClass;
        XProperty::Request name;
        std::optional<XProperty::Request> oldName;
    };
    std::vector<Names> inquiries;
    inquiries.reserve(ids.size());
    XBatch batch(x);
    for (const xcb_window_t id : ids) {
        inquiries.push_back({id, XProperty::request(x, id, XCB_ATOM_WM_CLASS), XProperty::request(x, id, name)});
        if (!isMany) inquiries.back().oldName = XProperty::request(x, id, XCB_ATOM_WM_NAME);
        batch.sent(isMany ? 2 : 3);
    }
    batch.finish();
    const Owners owners(x);
    std::vector<XWindow> windows;
    windows.reserve(inquiries.size());
    for (Names& inquiry : inquiries) {
        // A window that has gone has no class, like many that have not.
        XWindow window{
            .id = inquiry.id, .pid = owners.of(inquiry.id), .windowClass = classOf({x, inquiry.windowClass})};
        window.title = XProperty(x, inquiry.name).text(XProperty::Encoding::utf8);
        windows.push_back(std::move(window));
    }
    for (std::size_t i = 0; i < inquiries.size(); ++i) {
        if (windows[i].title || inquiries[i].oldName) continue;
        inquiries[i].oldName = XProperty::request(x, inquiries[i].id, XCB_ATOM_WM_NAME);
        batch.sent(1);
    }
    batch.finish();
    for (std::size_t i = 0; i < inquiries.size(); ++i) {
        const XProperty oldTitle = taken(x, inquiries[i].oldName);
        if (!windows[i].title) windows[i].title = oldTitle.text(XProperty::Encoding::utf8OrLatin1);
    }
    if (!x.isOpen()) return {};
    return windows;
}

std::optional<XWindow> XWindow::read(XConnection& x, xcb_window_t id) {
    auto windows = read(x, std::span(&id, 1));
    if (windows.empty()) return std::nullopt;
    return std::move(windows.front());
}

std::vector<XWindow> XWindow::clients(XConnection& x, std::optional<std::int32_t> pid) {
    std::vector<xcb_window_t> ids = clientIds(x);
    return read(x, pid ? ownedBy(x, std::move(ids), *pid) : ids);
}

std::vector<xcb_window_t> XWindow::clientIds(XConnection& x) {
    const XProperty backToFront(x, x.root(), "_NET_CLIENT_LIST_STACKING");
    return {backToFront.numbers().rbegin(), backToFront.numbers().rend()};
}

std::vector<xcb_window_t> XWindow::ownedBy(XConnection& x, std::vector<xcb_window_t> ids, std::int32_t pid) {
    const Owners owners(x);
    std::erase_if(ids, [&](xcb_window_t id) { return owners.of(id) != pid; });
    return ids;
}

std::optional<std::vector<XWindow>> XWindow::stack(XConnection& x) {
    const auto ids = stackIds(x);
    if (!ids) return std::nullopt;
    auto windows = read(x, *ids);
    if (!x.isOpen()) return std::nullopt;
    return windows;
}

std::optional<std::vector<xcb_window_t>> XWindow::stackIds(XConnection& x) {
    const std::vector<xcb_window_t> managed = clientIds(x);
    const std::vector<xcb_window_t> tops = children(x, x.root());
    const std::vector<xcb_window_t> frames = topLevels(x, managed, tops);
    std::unordered_map<xcb_window_t, std::vector<xcb_window_t>> framed;
    for (std::size_t i = 0; i < managed.size(); ++i) framed[frames[i]].push_back(managed[i]);

    std::vector<xcb_window_t> others;
    for (const xcb_window_t top : tops) {
        if (!framed.contains(top)) others.push_back(top);
    }
    const std::vector<bool> shows = showing(x, others);
    std::vector<xcb_window_t> ids;
    for (std::size_t i = tops.size(), j = others.size(); i-- > 0;) {
        if (const auto inside = framed.find(tops[i]); inside != framed.end()) {
            ids.insert(ids.end(), inside->second.begin(), inside->second.end());
        } else if (shows[--j]) {
            ids.push_back(tops[i]);
        }
    }
    if (!x.isOpen()) return std::nullopt;
    return ids;
}

std::vector<xcb_window_t> XWindow::children(XConnection& x, xcb_window_t parent) {
    const auto tree = x.reply(xcb_query_tree_reply, xcb_query_tree(x.get(), parent));
    if (!tree) return {};
    const xcb_window_t* first = xcb_query_tree_children(tree.get());
    return {first, first + tree->children_len};
}

std::vector<xcb_window_t> XWindow::topLevels(XConnection& x, std::vector<xcb_window_t> ids,
                                             std::span<const xcb_window_t> tops) {
    const std::unordered_set<xcb_window_t> known(tops.begin(), tops.end());
    std::vector<std::size_t> climbing(ids.size());
    std::iota(climbing.begin(), climbing.end(), 0);
    while (!climbing.empty()) {
        std::vector<xcb_query_tree_cookie_t> requests;
        XBatch batch(x);
        for (const std::size_t i : climbing) {
            requests.push_back(xcb_query_tree(x.get(), ids[i]));
            batch.sent(1);
        }
        batch.finish();
        std::vector<std::size_t> higher;
        for (std::size_t j = 0; j < climbing.size(); ++j) {
            const std::size_t i = climbing[j];
            const auto tree = x.reply(xcb_query_tree_reply, requests[j]);
            if (tree && tree->parent == tree->root) continue;
            ids[i] = tree ? tree->parent : xcb_window_t{XCB_WINDOW_NONE};
            if (ids[i] != XCB_WINDOW_NONE && !known.contains(ids[i])) higher.push_back(i);
        }
        climbing = std::move(higher);
    }
    return ids;
}

} // namespace tolvi
