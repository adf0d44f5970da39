#include "TolviLinux/X11/XIdle.h"

#include <cstring>

#include <xcb/dpms.h>
#include <xcb/screensaver.h>
#include <xcb/sync.h>

namespace tolvi {
namespace {

using Counters = std::map<std::string, xcb_sync_counter_t, std::less<>>;

/// Read by hand: libxcb pads the record's head to 16 bytes, and so looks for the name two bytes late.
Counters systemCounters(XConnection& x) {
    constexpr std::size_t headSize = 14;
    Counters counters;
    if (!x.has(xcb_sync_id) || !x.reply(xcb_sync_initialize_reply, xcb_sync_initialize(x.get(), 3, 1))) return counters;
    const auto list = x.reply(xcb_sync_list_system_counters_reply, xcb_sync_list_system_counters(x.get()));
    if (!list) return counters;
    std::string_view rest(reinterpret_cast<const char*>(list.get() + 1), std::size_t{list->length} * 4);
    while (rest.size() >= headSize) {
        xcb_sync_systemcounter_t head{};
        std::memcpy(&head, rest.data(), headSize);
        counters.emplace(rest.substr(headSize, head.name_len), head.counter);
        rest.remove_prefix(std::min(rest.size(), (headSize + head.name_len + 3) / 4 * 4));
    }
    return counters;
}

} // namespace

IdleTimes XIdle::times() {
    const Counters counters = systemCounters(x_);
    const auto read = [&](std::string_view name) -> std::optional<Seconds> {
        const auto counter = counters.find(name);
        if (counter == counters.end()) return std::nullopt;
        const auto value = x_.reply(xcb_sync_query_counter_reply, xcb_sync_query_counter(x_.get(), counter->second));
        if (!value) return std::nullopt;
        return std::chrono::milliseconds(value->counter_value.lo);
    };
    // The core keyboard and pointer, through which every device's events pass, always have these numbers.
    return {.keyboard = read("DEVICEIDLETIME 3"), .pointer = read("DEVICEIDLETIME 2")};
}

bool XIdle::isDisplayAsleep() {
    if (isPoweredDown()) return true;
    if (!x_.has(xcb_screensaver_id)) return false;
    const auto saver = x_.reply(xcb_screensaver_query_info_reply, xcb_screensaver_query_info(x_.get(), x_.root()));
    return saver && saver->state == XCB_SCREENSAVER_STATE_ON;
}

bool XIdle::wake() {
    if (isPoweredDown()) xcb_dpms_force_level(x_.get(), XCB_DPMS_DPMS_MODE_ON);
    return x_.succeeded(xcb_force_screen_saver_checked(x_.get(), XCB_SCREEN_SAVER_RESET));
}

void XIdle::suspendScreenSaver() {
    if (!x_.has(xcb_screensaver_id)) return;
    xcb_screensaver_suspend(x_.get(), true);
    x_.sync();
}

bool XIdle::isPoweredDown() {
    if (!x_.has(xcb_dpms_id)) return false;
    const auto power = x_.reply(xcb_dpms_info_reply, xcb_dpms_info(x_.get()));
    return power && power->state && power->power_level != XCB_DPMS_DPMS_MODE_ON;
}

} // namespace tolvi
