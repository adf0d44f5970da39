#include "TolviLinux/X11/XWindow.h"

#include "TolviBase/Values/Text.h"
#include "TolviLinux/X11/XProperty.h"

#include <unordered_map>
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

/// The requests about one window, sent on construction.
struct Inquiry {
    XConnection& x;
    const Atoms& atoms;
    xcb_window_t id;
    xcb_get_window_attributes_cookie_t attributes = xcb_get_window_attributes(x.get(), id);
    xcb_get_geometry_cookie_t geometry = xcb_get_geometry(x.get(), id);
    xcb_translate_coordinates_cookie_t position = xcb_translate_coordinates(x.get(), id, x.root(), 0, 0);
    XProperty::Request windowClass = XProperty::request(x, id, XCB_ATOM_WM_CLASS);
    XProperty::Request name = XProperty::request(x, id, atoms.name);
    XProperty::Request oldName = XProperty::request(x, id, XCB_ATOM_WM_NAME);
    XProperty::Request transientFor = XProperty::request(x, id, XCB_ATOM_WM_TRANSIENT_FOR);
    XProperty::Request type = XProperty::request(x, id, atoms.type);
    XProperty::Request managed = XProperty::request(x, id, atoms.managed);
    XProperty::Request state = XProperty::request(x, id, atoms.state);
    XProperty::Request extents = XProperty::request(x, id, atoms.extents);
    XProperty::Request opacity = XProperty::request(x, id, atoms.opacity);
    XProperty::Request sharing = XProperty::request(x, id, atoms.sharing);

    XWindow properties() const {
        XWindow window{.id = id, .windowClass = classOf({x, windowClass})};
        window.title = XProperty(x, name).text(XProperty::Encoding::utf8);
        const XProperty oldTitle(x, oldName);
        if (!window.title) window.title = oldTitle.text(XProperty::Encoding::utf8OrLatin1);
        window.kind = kindOf({x, type}, XProperty(x, transientFor).exists(), atoms);
        window.isManaged = XProperty(x, managed).number().value_or(0) != 0;
        const XProperty states(x, state);
        window.isIconified = states.has(atoms.iconified);
        window.isHiddenWithApp = window.isIconified && states.has(atoms.hiddenWithApp);
        window.isFullScreen = states.has(atoms.fullScreen);
        window.frame = extentsOf({x, extents});
        window.opacity = XProperty(x, opacity).number().value_or(UINT32_MAX) / double{UINT32_MAX};
        window.isMarkedShareable = XProperty(x, sharing).number() == 1U;
        return window;
    }

    std::optional<XWindow> answer() const {
        const auto facts = x.reply(xcb_get_window_attributes_reply, attributes);
        const auto size = x.reply(xcb_get_geometry_reply, geometry);
        const auto corner = x.reply(xcb_translate_coordinates_reply, position);
        XWindow window = properties();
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
};

std::vector<xcb_window_t> clientIds(XConnection& x) {
    const XProperty backToFront(x, x.root(), "_NET_CLIENT_LIST_STACKING");
    return {backToFront.numbers().rbegin(), backToFront.numbers().rend()};
}

/// Those of the windows that put pixels on the screen.
std::vector<bool> showing(XConnection& x, std::span<const xcb_window_t> ids) {
    std::vector<xcb_get_window_attributes_cookie_t> requests;
    for (const xcb_window_t id : ids) requests.push_back(xcb_get_window_attributes(x.get(), id));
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
    for (const xcb_window_t id : ids) inquiries.push_back({x, atoms, id});
    const Owners owners(x);

    std::vector<XWindow> windows;
    for (const Inquiry& inquiry : inquiries) {
        auto window = inquiry.answer();
        if (!window) continue;
        window->pid = owners.of(window->id);
        windows.push_back(std::move(*window));
    }
    return windows;
}

std::optional<XWindow> XWindow::read(XConnection& x, xcb_window_t id) {
    auto windows = read(x, std::span(&id, 1));
    if (windows.empty()) return std::nullopt;
    return std::move(windows.front());
}

std::vector<XWindow> XWindow::clients(XConnection& x, std::optional<std::int32_t> pid) {
    std::vector<xcb_window_t> ids = clientIds(x);
    if (pid) {
        const Owners owners(x);
        std::erase_if(ids, [&](xcb_window_t id) { return owners.of(id) != *pid; });
    }
    return read(x, ids);
}

std::optional<std::vector<XWindow>> XWindow::stack(XConnection& x) {
    const std::vector<xcb_window_t> managed = clientIds(x);
    const std::vector<xcb_window_t> frames = topLevels(x, managed);
    std::unordered_map<xcb_window_t, std::vector<xcb_window_t>> framed;
    for (std::size_t i = 0; i < managed.size(); ++i) framed[frames[i]].push_back(managed[i]);

    const std::vector<xcb_window_t> tops = children(x, x.root());
    const std::vector<bool> shows = showing(x, tops);
    std::vector<xcb_window_t> ids;
    for (std::size_t i = tops.size(); i-- > 0;) {
        if (const auto inside = framed.find(tops[i]); inside != framed.end()) {
            ids.insert(ids.end(), inside->second.begin(), inside->second.end());
        } else if (shows[i]) {
            ids.push_back(tops[i]);
        }
    }
    auto windows = read(x, ids);
    if (!x.isOpen()) return std::nullopt;
    return windows;
}

std::vector<xcb_window_t> XWindow::children(XConnection& x, xcb_window_t parent) {
    const auto tree = x.reply(xcb_query_tree_reply, xcb_query_tree(x.get(), parent));
    if (!tree) return {};
    const xcb_window_t* first = xcb_query_tree_children(tree.get());
    return {first, first + tree->children_len};
}

std::vector<xcb_window_t> XWindow::topLevels(XConnection& x, std::vector<xcb_window_t> ids) {
    std::vector<std::pair<std::size_t, xcb_query_tree_cookie_t>> climbing;
    for (std::size_t i = 0; i < ids.size(); ++i) climbing.emplace_back(i, xcb_query_tree(x.get(), ids[i]));
    while (!climbing.empty()) {
        for (const auto& [i, request] : std::exchange(climbing, {})) {
            const auto tree = x.reply(xcb_query_tree_reply, request);
            if (tree && tree->parent == tree->root) continue;
            ids[i] = tree ? tree->parent : xcb_window_t{XCB_WINDOW_NONE};
            if (ids[i] != XCB_WINDOW_NONE) climbing.emplace_back(i, xcb_query_tree(x.get(), ids[i]));
        }
    }
    return ids;
}

} // namespace tolvi
