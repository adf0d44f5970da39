#include "TolviScreen/Input/InputTrackers.h"

#include <algorithm>

namespace tolvi {
namespace {

using Button = PointerButtons::Button;
using Event = PointerButtons::Event;
using Post = GestureTracker::Post;

bool isPointer(const InputRecord& record) {
    return record.kind == InputKind::pointer || record.kind == InputKind::pen;
}

} // namespace

Button PointerButtons::buttonOf(const InputRecord& record) {
    const bool primary = (record.buttons & InputButtons::primary) != 0;
    if ((record.buttons & InputButtons::secondary) != 0 && !primary) return Button::right;
    if (record.buttons == InputButtons::middle) return Button::middle;
    return Button::left;
}

bool& PointerButtons::held(Button button) {
    return button == Button::left ? left : button == Button::right ? right : middle;
}

int& PointerButtons::clicksOf(Button button) {
    return button == Button::left ? leftClicks : button == Button::right ? rightClicks : middleClicks;
}

std::vector<Event> PointerButtons::release(Button button) {
    if (!std::exchange(held(button), false)) return {};
    return {{Event::Kind::up, button, clicksOf(button)}};
}

std::vector<Event> PointerButtons::apply(const InputRecord& record) {
    if (record.kind == InputKind::hover) return {{}};
    if (!isPointer(record)) return {};
    const Button button = buttonOf(record);
    switch (record.phase) {
    case InputPhase::down:
        if (held(button)) return {};
        held(button) = true;
        clicksOf(button) = std::clamp<int>(record.a, 1, 3);
        return {{Event::Kind::down, button, clicksOf(button)}};
    case InputPhase::move:
        for (const Button one : {Button::left, Button::right, Button::middle}) {
            if (held(one)) return {{Event::Kind::dragged, one, clicksOf(one)}};
        }
        return {{}};
    case InputPhase::up:
    case InputPhase::cancel:
        if (button == Button::middle) return release(Button::middle);
        if (button == Button::right && right) return release(Button::right);
        return left ? release(Button::left) : release(Button::right);
    }
    return {};
}

std::vector<Event> PointerButtons::reconcile(const InputRecord& record) {
    if (record.kind == InputKind::hover) return releaseAll();
    if (!isPointer(record) || record.phase != InputPhase::move) return {};
    std::vector<Event> events;
    const auto lift = [&](Button button, std::uint8_t bit) {
        if ((record.buttons & bit) == 0) {
            for (const Event& event : release(button)) events.push_back(event);
        }
    };
    lift(Button::left, InputButtons::primary);
    lift(Button::right, InputButtons::secondary);
    lift(Button::middle, InputButtons::middle);
    return events;
}

std::vector<Event> PointerButtons::releaseAll() {
    std::vector<Event> events;
    for (const Button button : {Button::left, Button::right, Button::middle}) {
        for (const Event& event : release(button)) events.push_back(event);
    }
    return events;
}

std::vector<ScrollPhaseTracker::Post> ScrollPhaseTracker::apply(const InputRecord& record) {
    if (record.kind != InputKind::scroll) return {};
    const std::int16_t dx = record.a;
    const std::int16_t dy = record.b;
    const bool moves = dx != 0 || dy != 0;
    if (!record.isPhasedScroll()) {
        std::vector<Post> posts = end();
        if (moves) posts.push_back({0, 0, dx, dy});
        return posts;
    }
    const GesturePhase phase = gesturePhase(record.phase);
    bool& state = record.isMomentumScroll() ? gliding : scrolling;
    if (ends(phase)) {
        if (!std::exchange(state, false)) return {};
        if (record.isMomentumScroll()) return {{0, 3, 0, 0}};
        return {{phase == GesturePhase::ended ? 4 : 8, 0, 0, 0}};
    }
    if (phase == GesturePhase::began) {
        std::vector<Post> posts = end();
        posts.push_back(record.isMomentumScroll() ? Post{0, 1, dx, dy} : Post{1, 0, dx, dy});
        state = true;
        return posts;
    }
    if (!state || !moves) return {};
    return {record.isMomentumScroll() ? Post{0, 2, dx, dy} : Post{2, 0, dx, dy}};
}

std::vector<ScrollPhaseTracker::Post> ScrollPhaseTracker::end() {
    std::vector<Post> posts;
    if (std::exchange(scrolling, false)) posts.push_back({8, 0, 0, 0});
    if (std::exchange(gliding, false)) posts.push_back({0, 3, 0, 0});
    return posts;
}

std::vector<Post> GestureTracker::apply(const InputRecord& record, bool rotate) {
    if (record.kind != InputKind::gesture) return {};
    switch (record.phase) {
    case InputPhase::down: {
        std::vector<Post> posts = end(true);
        posts.push_back({Post::Kind::move});
        open = true;
        return posts;
    }
    case InputPhase::up: return end(false);
    case InputPhase::cancel: return end(true);
    case InputPhase::move: break;
    }
    if (!open) return {};
    std::vector<Post> posts;
    const auto change = [&](Gesture gesture, bool& going, double value) {
        if (!magnifying && !rotating) posts.push_back({Post::Kind::bracketBegin});
        if (!std::exchange(going, true)) posts.push_back({Post::Kind::begin, gesture});
        posts.push_back({Post::Kind::change, gesture, value});
    };
    if (record.a != 0) change(Gesture::magnify, magnifying, record.a / 10000.0);
    if (rotate && record.b != 0) change(Gesture::rotate, rotating, record.b / -100.0);
    return posts;
}

std::vector<Post> GestureTracker::end(bool cancelled) {
    std::vector<Post> posts;
    if (magnifying) posts.push_back({Post::Kind::end, Gesture::magnify, 0, cancelled});
    if (rotating) posts.push_back({Post::Kind::end, Gesture::rotate, 0, cancelled});
    if (!posts.empty()) posts.push_back({Post::Kind::bracketEnd});
    open = magnifying = rotating = false;
    return posts;
}

} // namespace tolvi
