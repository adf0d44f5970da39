#include "TolviLinux/Input/XInjector.h"

#include "TolviBase/System/Clock.h"

#include <algorithm>
#include <span>

#include <xcb/xinput.h>
#include <xcb/xtest.h>

namespace tolvi {
namespace {

constexpr std::string_view testKeyboardName = "Virtual core XTEST keyboard";
constexpr std::string_view testPointerName = "Virtual core XTEST pointer";
/// A window manager that takes each click on its clients first holds back the pointer's events from the press on,
/// until it has seen it, while the keyboard's go on: a key posted after a click would reach the app before it. So a run
/// that lets go of a button returns once the server has done so, or after this long.
constexpr Seconds releaseWait = 2s;
constexpr Seconds releasePoll = 2ms;
/// Buttons 1 to 5 have a bit in the pointer's state.
constexpr std::size_t maskedButtons = 5;

std::optional<std::uint8_t> findDevice(XConnection& x, std::string_view wanted) {
    if (!x.has(xcb_input_id)) return std::nullopt;
    const auto devices =
        x.reply(xcb_input_xi_query_device_reply, xcb_input_xi_query_device(x.get(), XCB_INPUT_DEVICE_ALL));
    if (!devices) return std::nullopt;
    for (auto device = xcb_input_xi_query_device_infos_iterator(devices.get()); device.rem > 0;
         xcb_input_xi_device_info_next(&device)) {
        const std::string_view name(xcb_input_xi_device_info_name(device.data), device.data->name_len);
        if (name == wanted) return static_cast<std::uint8_t>(device.data->deviceid);
    }
    return std::nullopt;
}

/// The key codes or button numbers that a device holds down, by the server's account.
std::vector<std::uint8_t> pressedOn(XConnection& x, std::optional<std::uint8_t> device, std::uint8_t classId) {
    std::vector<std::uint8_t> pressed;
    const auto state =
        device ? x.reply(xcb_input_query_device_state_reply, xcb_input_query_device_state(x.get(), *device)) : nullptr;
    if (!state) return pressed;
    const auto* at =
        reinterpret_cast<const std::uint8_t*>(xcb_input_query_device_state_classes_iterator(state.get()).data);
    const auto* end = reinterpret_cast<const std::uint8_t*>(state.get()) + 32 + std::size_t{state->length} * 4;
    for (int index = 0; index < state->num_classes && at + 2 <= end; ++index) {
        const auto* header = reinterpret_cast<const xcb_input_input_state_t*>(at);
        if (header->len == 0 || at + header->len > end) break;
        const std::uint8_t* bits = nullptr;
        if (header->class_id == XCB_INPUT_INPUT_CLASS_KEY && classId == XCB_INPUT_INPUT_CLASS_KEY) {
            bits = reinterpret_cast<const xcb_input_key_state_t*>(at)->keys;
        } else if (header->class_id == XCB_INPUT_INPUT_CLASS_BUTTON && classId == XCB_INPUT_INPUT_CLASS_BUTTON) {
            bits = reinterpret_cast<const xcb_input_button_state_t*>(at)->buttons;
        }
        for (std::size_t code = 1; bits && code < 256; ++code) {
            if (bits[code / 8] >> code % 8 & 1) pressed.push_back(static_cast<std::uint8_t>(code));
        }
        at += header->len;
    }
    return pressed;
}

/// The server as the records of holds name it, however the display was written.
std::string serverName() {
    char* host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, nullptr) == 0) return {};
    std::string name = std::string(host) + ":" + std::to_string(display);
    std::free(host);
    return name;
}

} // namespace

bool XInjector::isAvailable() {
    return x_.has(xcb_test_id);
}

std::uint16_t XInjector::state() {
    const auto pointer = x_.reply(xcb_query_pointer_reply, xcb_query_pointer(x_.get(), x_.root()));
    return pointer ? pointer->mask : 0;
}

XInjector::XInjector() : holds_(serverName()) {}

bool XInjector::releaseLeftOver() {
    if (!isAvailable() || !x_.has(xcb_input_id)) return false;
    const std::scoped_lock lock(mutex_);
    // From the reading of the records until the server has let go; the run below presses nothing, and takes no lock.
    const auto alone = InjectorHolds::lock(FileLock::Mode::exclusive);
    if (!alone) return false;
    const InjectorHolds::Held left = holds_.leftOver();
    if (!left.any()) return true;
    // Only what the server still has down: another may have let go of it meanwhile.
    const auto keys = pressedOn(x_, findDevice(x_, testKeyboardName), XCB_INPUT_INPUT_CLASS_KEY);
    const auto buttons = pressedOn(x_, findDevice(x_, testPointerName), XCB_INPUT_INPUT_CLASS_BUTTON);
    return run([&] {
        for (const std::uint8_t keycode : keys) {
            if (left.keys[keycode]) key(keycode, false);
        }
        for (const std::uint8_t number : buttons) {
            if (left.buttons[number]) button(number, false);
        }
    });
}

void XInjector::end() {
    isTypingCut_ = true;
    isEnding_ = true;
    const std::scoped_lock lock(mutex_);
    if (isEnded_) return;
    if (held_.any() && isAvailable()) {
        const InjectorHolds::Held held = held_;
        static_cast<void>(run([&] {
            for (std::size_t code = 0; code < 256; ++code) {
                if (held.keys[code]) key(static_cast<xcb_keycode_t>(code), false);
                if (held.buttons[code]) button(static_cast<std::uint8_t>(code), false);
            }
        }));
    }
    isEnded_ = true;
}

void XInjector::leaveHeld() {
    const std::scoped_lock lock(mutex_);
    holds_.giveAway();
    held_ = {};
}

bool XInjector::inject(const std::function<void()>& events) {
    const std::scoped_lock lock(mutex_);
    return !isEnded_ && isAvailable() && run(events);
}

bool XInjector::run(const std::function<void()>& events) {
    const InjectorHolds::Held before = held_;
    pressed_ = {};
    pending_.clear();
    modifiers_.reset();
    events();
    modifiers_.reset();
    // Presses are on record before the server has any of the run, which a long run would reach in parts, and releases
    // come off it only after. A process that lets go of what others left waits meanwhile.
    std::optional<FileLock> pressing;
    if (pressed_.any()) {
        pressing = InjectorHolds::lock(FileLock::Mode::shared);
        InjectorHolds::Held both = before;
        static_cast<void>(holds_.write(both |= pressed_));
    }
    send();
    bool isDelivered = x_.sync();
    static_cast<void>(holds_.write(held_));
    pressing.reset();
    // A refused request comes back as an event of type 0.
    while (const XOwned<xcb_generic_event_t> event{xcb_poll_for_queued_event(x_.get())}) {
        if (event->response_type == 0) isDelivered = false;
    }
    std::uint16_t released = 0;
    for (std::size_t number = 1; number <= maskedButtons; ++number) {
        if (before.buttons[number] && !held_.buttons[number]) {
            released |= static_cast<std::uint16_t>(XCB_BUTTON_MASK_1 << (number - 1));
        }
    }
    if (isDelivered && released != 0) awaitReleased(released);
    return isDelivered;
}

void XInjector::send() {
    for (const Fake& fake : pending_) {
        // Just before it goes, as a raw event comes back soon after.
        if (fake.type == XCB_KEY_PRESS) ledger_.posted(PostLedger::Kind::keyDown, fake.detail);
        if (fake.type == XCB_BUTTON_PRESS) ledger_.posted(PostLedger::Kind::buttonDown, fake.detail);
        if (fake.type == XCB_BUTTON_RELEASE) ledger_.posted(PostLedger::Kind::buttonUp, fake.detail);
        if (fake.type == XCB_MOTION_NOTIFY) ledger_.posted(PostLedger::Kind::motion, 0);
        xcb_test_fake_input(x_.get(), fake.type, fake.detail, XCB_CURRENT_TIME, fake.root, fake.onRoot.x, fake.onRoot.y,
                            0);
    }
    pending_.clear();
}

void XInjector::awaitReleased(std::uint16_t mask) {
    // A button that the user holds as well stays down until the time is up.
    for (const Deadline deadline(releaseWait); !isEnding_ && !deadline.hasPassed() && (state() & mask) != 0;) {
        sleepFor(releasePoll);
    }
}

void XInjector::key(xcb_keycode_t keycode, bool down) {
    if (modifiers_) modifiers_->injected[keycode] = down;
    held_.keys[keycode] = down;
    pressed_.keys[keycode] = pressed_.keys[keycode] || down;
    pending_.push_back({.type = static_cast<std::uint8_t>(down ? XCB_KEY_PRESS : XCB_KEY_RELEASE), .detail = keycode});
}

void XInjector::button(std::uint8_t button, bool down) {
    held_.buttons[button] = down;
    pressed_.buttons[button] = pressed_.buttons[button] || down;
    pending_.push_back(
        {.type = static_cast<std::uint8_t>(down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE), .detail = button});
}

void XInjector::motion(xcb_point_t onRoot) {
    pending_.push_back({.type = XCB_MOTION_NOTIFY, .root = x_.root(), .onRoot = onRoot});
}

void XInjector::modifier(std::uint16_t mask, bool down) {
    for (const Modifiers::Keys& keys : modifiers().keys) {
        if (keys.mask != mask) continue;
        const std::vector<xcb_keycode_t> held = modifiers().injectedKeys(keys);
        if (down && held.empty()) key(keys.keycodes.front(), true);
        if (down) continue;
        for (const xcb_keycode_t keycode : held) key(keycode, false);
    }
}

void XInjector::underModifiers(std::uint16_t mask, const std::function<void()>& events) {
    std::vector<std::pair<xcb_keycode_t, bool>> changes;
    const std::uint16_t inEffect = modifiers().inEffect();
    for (const Modifiers::Keys& keys : modifiers().keys) {
        if (!(mask & keys.mask)) {
            for (const xcb_keycode_t keycode : modifiers().injectedKeys(keys)) changes.emplace_back(keycode, false);
        } else if (!(inEffect & keys.mask)) {
            changes.emplace_back(keys.keycodes.front(), true);
        }
    }
    const std::bitset<256> owned = held_.keys;
    for (const auto& [keycode, down] : changes) key(keycode, down);
    events();
    for (auto change = changes.rbegin(); change != changes.rend(); ++change) key(change->first, !change->second);
    // A modifier put back is still whoever's it was.
    for (const auto& [keycode, down] : changes) held_.keys[keycode] = owned[keycode];
}

std::uint16_t XInjector::Modifiers::inEffect() const {
    std::uint16_t mask = others;
    for (const Keys& each : keys) {
        if (!injectedKeys(each).empty()) mask |= each.mask;
    }
    return mask;
}

std::vector<xcb_keycode_t> XInjector::Modifiers::injectedKeys(const Keys& each) const {
    std::vector<xcb_keycode_t> held;
    std::ranges::copy_if(each.keycodes, std::back_inserter(held),
                         [&](xcb_keycode_t keycode) { return injected[keycode]; });
    return held;
}

XInjector::Modifiers& XInjector::modifiers() {
    if (!modifiers_) modifiers_ = readModifiers();
    return *modifiers_;
}

XInjector::Modifiers XInjector::readModifiers() {
    if (!testKeyboard_) testKeyboard_ = findDevice(x_, testKeyboardName);
    // All three questions go out before the first answer is awaited.
    const auto pointerRequest = xcb_query_pointer(x_.get(), x_.root());
    // By the server's own map, not by position: the user may have swapped Control and Caps Lock.
    const auto mapRequest = xcb_get_modifier_mapping(x_.get());
    const auto stateRequest =
        testKeyboard_ ? std::optional(xcb_input_query_device_state(x_.get(), *testKeyboard_)) : std::nullopt;
    const auto pointer = x_.reply(xcb_query_pointer_reply, pointerRequest);
    const auto map = x_.reply(xcb_get_modifier_mapping_reply, mapRequest);
    const auto state = stateRequest ? x_.reply(xcb_input_query_device_state_reply, *stateRequest) : nullptr;

    Modifiers result;
    if (state && state->num_classes > 0) {
        const auto* first = reinterpret_cast<const xcb_input_key_state_t*>(
            xcb_input_query_device_state_classes_iterator(state.get()).data);
        for (std::size_t keycode = 0; first->class_id == XCB_INPUT_INPUT_CLASS_KEY && keycode < 256; ++keycode)
            result.injected[keycode] = first->keys[keycode / 8] >> keycode % 8 & 1;
    }
    if (map) {
        const std::size_t rowSize = map->keycodes_per_modifier;
        for (const int index : {XCB_MAP_INDEX_CONTROL, XCB_MAP_INDEX_1, XCB_MAP_INDEX_SHIFT, XCB_MAP_INDEX_5}) {
            Modifiers::Keys keys{.mask = static_cast<std::uint16_t>(1 << index)};
            for (const auto keycode :
                 std::span(xcb_get_modifier_mapping_keycodes(map.get()) + index * rowSize, rowSize)) {
                if (keycode != 0) keys.keycodes.push_back(keycode);
            }
            if (!keys.keycodes.empty()) result.keys.push_back(std::move(keys));
        }
    }
    result.others = pointer ? pointer->mask : 0;
    for (const Modifiers::Keys& keys : result.keys) {
        if (!result.injectedKeys(keys).empty()) result.others &= ~keys.mask;
    }
    return result;
}

} // namespace tolvi
