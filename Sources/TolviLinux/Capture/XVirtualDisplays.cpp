// A monitor outlives the client that made it. Its maker therefore owns a selection of the monitor's name, which the
// server frees with the client, and a monitor of ours whose selection has no owner is taken away by the next stream or
// the application's start.

#include "TolviLinux/Capture/XVirtualDisplays.h"

#include "TolviBase/Values/Numbers.h"
#include "TolviLinux/Capture/XSpareOutput.h"
#include "TolviLinux/X11/XMonitor.h"
#include "TolviLinux/X11/XProperty.h"
#include "TolviLinux/X11/XServerGrab.h"

#include <utility>

#include <fmt/core.h>
#include <sys/uio.h>
#include <xcb/xcbext.h>

namespace tolvi {
namespace {

/// On the root window: the names of the monitors that we made.
constexpr std::string_view ledger = "_TOLVI_MONITORS";

bool isOwned(XConnection& x, xcb_atom_t name) {
    const auto reply = x.reply(xcb_get_selection_owner_reply, xcb_get_selection_owner(x.get(), name));
    return reply && reply->owner != XCB_NONE;
}

/// The root window as far as its monitors reach.
Rect extent(XConnection& x) {
    Rect all{0, 0, 1, 1};
    for (const XMonitor& monitor : XMonitor::readAll(x)) all = all.united(monitor.frame);
    return all;
}

/// True also when it must stay larger, for an output that is lit.
bool fitScreen(XConnection& x, const Rect& wanted) {
    const auto root = x.reply(xcb_get_geometry_reply, xcb_get_geometry(x.get(), x.root()));
    if (!root || rectOf(*root) == wanted) return root != nullptr;
    // Keeps the density by which apps choose their font sizes.
    const double millimeters = 1.0 * x.screen().width_in_millimeters / x.screen().width_in_pixels;
    const auto request = xcb_randr_set_screen_size_checked(x.get(), x.root(), clampedCast<std::uint16_t>(wanted.width),
                                                           clampedCast<std::uint16_t>(wanted.height),
                                                           roundedCast<std::uint32_t>(wanted.width * millimeters),
                                                           roundedCast<std::uint32_t>(wanted.height * millimeters));
    return x.succeeded(request) || rectOf(*root).intersection(wanted) == wanted;
}

void deleteMonitor(XConnection& x, xcb_atom_t name) {
    const auto reply = x.reply(xcb_randr_get_monitors_reply, xcb_randr_get_monitors(x.get(), x.root(), false));
    if (!reply) return;
    for (auto at = xcb_randr_get_monitors_monitors_iterator(reply.get()); at.rem > 0;
         xcb_randr_monitor_info_next(&at)) {
        if (at.data->name != name) continue;
        xcb_randr_delete_monitor(x.get(), x.root(), name);
        if (at.data->nOutput > 0) XSpareOutput::darken(x, *xcb_randr_monitor_info_outputs(at.data));
    }
}

/// By hand, because `xcb_randr_set_monitor` of libxcb 1.15 sends one more buffer than it has filled in.
bool setMonitor(XConnection& x, const xcb_randr_monitor_info_t& info, xcb_randr_output_t output) {
    struct {
        xcb_randr_set_monitor_request_t head;
        xcb_randr_monitor_info_t info;
        xcb_randr_output_t output;
    } request{{.window = x.root()}, info, output};
    // The two before ours are for xcb's own use.
    iovec buffers[] = {{}, {}, {&request, sizeof request - (info.nOutput == 0 ? sizeof output : 0)}};
    const xcb_protocol_request_t kind{1, &xcb_randr_id, XCB_RANDR_SET_MONITOR, true};
    return x.succeeded({xcb_send_request(x.get(), XCB_REQUEST_CHECKED, &buffers[2], &kind)});
}

bool addMonitor(XConnection& x, xcb_atom_t name, const VirtualDisplay::Mode& mode) {
    const Rect others = extent(x);
    const Rect frame{others.maxX(), 0, static_cast<double>(mode.width), static_cast<double>(mode.height)};
    if (frame.maxX() > INT16_MAX || !fitScreen(x, others.united(frame))) return false;
    const auto output = XSpareOutput::light(x, frame, mode.refreshHz);
    const xcb_randr_monitor_info_t info{.name = name,
                                        .nOutput = output.has_value(),
                                        .x = static_cast<std::int16_t>(frame.x),
                                        .width = static_cast<std::uint16_t>(mode.width),
                                        .height = static_cast<std::uint16_t>(mode.height),
                                        .width_in_millimeters = roundedCast<std::uint32_t>(mode.widthMillimeters),
                                        .height_in_millimeters = roundedCast<std::uint32_t>(mode.heightMillimeters)};
    if (setMonitor(x, info, output.value_or(XCB_NONE))) return true;
    if (output) XSpareOutput::darken(x, *output);
    return false;
}

/// Deletes our monitors that have no owner, and gives their room back.
void sweep(XConnection& x) {
    const XProperty made(x, x.root(), ledger);
    std::vector<xcb_atom_t> alive;
    for (const xcb_atom_t name : made.numbers()) {
        if (isOwned(x, name)) {
            alive.push_back(name);
        } else {
            deleteMonitor(x, name);
        }
    }
    if (alive.size() == made.numbers().size()) return;
    xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, x.root(), x.atom(ledger), XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(alive.size()), alive.data());
    fitScreen(x, extent(x));
}

class XVirtualDisplay final : public VirtualDisplay {
public:
    ~XVirtualDisplay() override { remove(); }

    bool create(const std::string& name, std::uint32_t serial, const Mode& mode) {
        const XServerGrab grab(x_);
        sweep(x_);
        name_ = x_.atom(name);
        if (isOwned(x_, name_)) name_ = x_.atom(fmt::format("{} {:08x}", name, serial));
        if (isOwned(x_, name_)) return false;
        owner_ = xcb_generate_id(x_.get());
        xcb_create_window(x_.get(), 0, owner_, x_.root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(x_.get(), owner_, name_, XCB_CURRENT_TIME);
        xcb_change_property(x_.get(), XCB_PROP_MODE_APPEND, x_.root(), x_.atom(ledger), XCB_ATOM_ATOM, 32, 1, &name_);
        mode_ = mode;
        return addMonitor(x_, name_, mode);
    }

    DisplayId id() const override { return name_; }

    bool apply(const Mode& mode) override {
        const std::scoped_lock lock(mutex_);
        if (owner_ == XCB_NONE) return false;
        if (mode == mode_) return true;
        // Under the grab nobody sees the display missing, so its windows stay on it.
        const XServerGrab grab(x_);
        deleteMonitor(x_, name_);
        const bool isApplied = addMonitor(x_, name_, mode);
        if (isApplied) {
            mode_ = mode;
        } else {
            addMonitor(x_, name_, mode_);
        }
        return isApplied;
    }

    void remove() override {
        const std::scoped_lock lock(mutex_);
        if (owner_ == XCB_NONE) return;
        const XServerGrab grab(x_);
        xcb_destroy_window(x_.get(), std::exchange(owner_, XCB_NONE));
        sweep(x_);
        x_.sync();
    }

private:
    std::mutex mutex_;
    XConnection x_;
    xcb_atom_t name_ = XCB_ATOM_NONE;
    xcb_window_t owner_ = XCB_NONE;
    Mode mode_;
};

} // namespace

bool XVirtualDisplays::isAvailable() {
    constexpr std::uint32_t minorWithMonitors = 5;
    if (!x_.has(xcb_randr_id)) return false;
    const auto version =
        x_.reply(xcb_randr_query_version_reply, xcb_randr_query_version(x_.get(), 1, minorWithMonitors));
    return version && version->minor_version >= minorWithMonitors;
}

std::unique_ptr<VirtualDisplay> XVirtualDisplays::create(const std::string& name, std::uint32_t serial,
                                                         const VirtualDisplay::Mode& mode) {
    auto display = std::make_unique<XVirtualDisplay>();
    if (!isAvailable() || !display->create(name, serial, mode)) return nullptr;
    return display;
}

void XVirtualDisplays::reclaim() {
    // Nearly every start finds none of ours, and then asks no more of the server than that.
    if (XProperty(x_, x_.root(), ledger).numbers().empty() || !isAvailable()) return;
    const XServerGrab grab(x_);
    sweep(x_);
    x_.sync();
}

} // namespace tolvi
