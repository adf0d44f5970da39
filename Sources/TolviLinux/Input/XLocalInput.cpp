#include "TolviLinux/Input/XLocalInput.h"

#include "TolviLinux/X11/XEventThread.h"

#include <set>

#include <xcb/xinput.h>

namespace tolvi {
namespace {

constexpr std::string_view testDevicePrefix = "Virtual core XTEST ";
constexpr std::uint32_t firstWheelButton = 4;
constexpr std::uint32_t lastWheelButton = 7;

std::set<xcb_input_device_id_t> testDevices(XConnection& x) {
    std::set<xcb_input_device_id_t> found;
    const auto devices =
        x.reply(xcb_input_xi_query_device_reply, xcb_input_xi_query_device(x.get(), XCB_INPUT_DEVICE_ALL));
    if (!devices) return found;
    for (auto device = xcb_input_xi_query_device_infos_iterator(devices.get()); device.rem > 0;
         xcb_input_xi_device_info_next(&device)) {
        const std::string_view name(xcb_input_xi_device_info_name(device.data), device.data->name_len);
        if (name.starts_with(testDevicePrefix)) found.insert(device.data->deviceid);
    }
    return found;
}

/// Raw events come to every client that asks from 2.1 on; before, not while another holds a grab.
bool hasRawEvents(XConnection& x) {
    if (!x.has(xcb_input_id)) return false;
    const auto version = x.reply(xcb_input_xi_query_version_reply, xcb_input_xi_query_version(x.get(), 2, 2));
    return version && (version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 1));
}

/// The unaccelerated distance of a motion along the first two axes, which are the pointer's; nothing for a motion of
/// other axes only, as a smooth scroll is.
std::optional<std::pair<double, double>> moveOf(const xcb_input_raw_button_press_event_t& event) {
    const std::uint32_t* mask = xcb_input_raw_button_press_valuator_mask(&event);
    const xcb_input_fp3232_t* values = xcb_input_raw_button_press_axisvalues_raw(&event);
    const int axes = xcb_input_raw_button_press_valuator_mask_length(&event) * 32;
    std::array<double, 2> delta{};
    bool isMove = false;
    int next = 0;
    for (int axis = 0; axis < axes; ++axis) {
        if (!(mask[axis / 32] & (1U << (axis % 32)))) continue;
        if (axis < 2) {
            delta[axis] = values[next].integral + values[next].frac / 4294967296.0;
            isMove = true;
        }
        ++next;
    }
    return isMove ? std::optional(std::pair(delta[0], delta[1])) : std::nullopt;
}

class Watch {
public:
    Watch(PostLedger& ledger, std::function<void(const LocalInput&)> callback)
        : ledger_(ledger), callback_(std::move(callback)) {}

    bool start() {
        XConnection& x = events_.connection();
        if (!hasRawEvents(x)) return false;
        testDevices_ = testDevices(x);
        opcode_ = x.extension(xcb_input_id).major_opcode;
        struct {
            xcb_input_event_mask_t head;
            std::uint32_t mask;
        } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                    XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
                        XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE | XCB_INPUT_XI_EVENT_MASK_RAW_MOTION};
        if (!x.succeeded(xcb_input_xi_select_events_checked(x.get(), x.root(), 1, &selection.head))) return false;
        events_.start([this](const xcb_generic_event_t& event) { handle(event); });
        return true;
    }

private:
    void handle(const xcb_generic_event_t& event) {
        const auto* generic = eventAs<xcb_ge_generic_event_t>(event, XCB_GE_GENERIC);
        if (!generic || generic->extension != opcode_) return;
        const auto& raw = reinterpret_cast<const xcb_input_raw_button_press_event_t&>(event);
        const bool isTest = testDevices_.contains(raw.sourceid);
        const auto isOwn = [&](PostLedger::Kind kind) {
            return isTest && ledger_.claim(kind, static_cast<std::uint8_t>(raw.detail));
        };
        using Kind = LocalInput::Kind;
        switch (generic->event_type) {
        case XCB_INPUT_RAW_KEY_PRESS:
            // A key held down repeats, whoever pressed it.
            if (raw.flags & XCB_INPUT_KEY_EVENT_FLAGS_KEY_REPEAT || isOwn(PostLedger::Kind::keyDown)) return;
            return callback_({.kind = Kind::key});
        case XCB_INPUT_RAW_BUTTON_PRESS:
        case XCB_INPUT_RAW_BUTTON_RELEASE: {
            const bool isDown = generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS;
            if (isOwn(isDown ? PostLedger::Kind::buttonDown : PostLedger::Kind::buttonUp)) return;
            const bool isWheel = raw.detail >= firstWheelButton && raw.detail <= lastWheelButton;
            return callback_({.kind = isWheel ? Kind::scroll : Kind::button});
        }
        case XCB_INPUT_RAW_MOTION: {
            if (isOwn(PostLedger::Kind::motion)) return;
            const auto move = moveOf(raw);
            if (!move) return callback_({.kind = Kind::scroll});
            return callback_({.kind = Kind::move, .dx = move->first, .dy = move->second});
        }
        default: return;
        }
    }

    PostLedger& ledger_;
    std::function<void(const LocalInput&)> callback_;
    std::set<xcb_input_device_id_t> testDevices_;
    std::uint8_t opcode_ = 0;
    XEventThread events_{"io.tolvi.local-input"};
};

} // namespace

Subscription XLocalInput::watch(std::function<void(const LocalInput&)> callback) {
    auto watch = std::make_shared<Watch>(ledger_, std::move(callback));
    if (!watch->start()) return {};
    return watch;
}

} // namespace tolvi
