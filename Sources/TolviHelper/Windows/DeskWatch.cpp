#include "TolviHelper/Windows/DeskWatch.h"

#include "TolviBase/System/FileDescriptor.h"
#include "TolviBase/System/SerialQueue.h"
#include "TolviCore/Output.h"
#include "TolviCore/Windows/WindowRecord.h"
#include "TolviHelper/Exit.h"
#include "TolviHelper/Windows/Arrange.h"

#include <array>
#include <cmath>
#include <thread>

namespace tolvi::DeskWatch {
namespace {

constexpr Seconds tickInterval = 100ms;
constexpr Seconds focusInterval = 1s;
/// A front window is larger than this on both sides.
constexpr double smallSide = 40;

struct Line {
    Point pointer;
    bool held = false;
    std::optional<Rect> focus;

    Json toJson() const {
        Json json = Json::object({{"x", pointer.x}, {"y", pointer.y}, {"held", held}});
        return focus ? json.set("focus", WindowBounds::toJson(*focus)) : json;
    }

    bool operator==(const Line&) const = default;
};

std::optional<Rect> frontWindow(Windows& windows, Apps& apps) {
    const auto app = apps.frontmost();
    if (!app) return std::nullopt;
    for (const WindowRow& row : windows.list(Windows::Scope::onScreen).value_or(std::vector<WindowRow>{})) {
        if (row.pid != app->pid || row.layer != WindowLayer::normal) continue;
        if (row.bounds.width > smallSide && row.bounds.height > smallSide) return row.bounds;
    }
    return std::nullopt;
}

Line line(Pointer& pointer, const std::optional<Rect>& focus) {
    const auto tenths = [](double value) { return std::round(value * 10) / 10; };
    const Point position = pointer.position().value_or(Point{});
    return {{tenths(position.x), tenths(position.y)}, Arrange::isButtonHeld(pointer), focus};
}

void endWithInput() {
    std::thread([] {
        for (std::array<std::uint8_t, 4096> discarded{}; readSome(standardInput, discarded) > 0;) continue;
        endProcess(Status::done);
    }).detach();
}

} // namespace

void run(Windows& windows, Apps& apps, Pointer& pointer, bool once) {
    Line last = line(pointer, frontWindow(windows, apps));
    Output::print(last);
    if (once) return;

    endWithInput();
    SerialQueue queue;
    Timer ticks(queue);
    Deadline focusExpiry(focusInterval);
    ticks.repeat(tickInterval, [&] {
        const bool isFocusDue = focusExpiry.hasPassed();
        if (isFocusDue) focusExpiry = Deadline(focusInterval);
        const Line now = line(pointer, isFocusDue ? frontWindow(windows, apps) : last.focus);
        if (std::exchange(last, now) != now) Output::print(now);
    });
    queue.run();
}

} // namespace tolvi::DeskWatch
