#pragma once

#include "TolviPlatform/Windows.h"

#include <algorithm>

namespace tolvi::test {

/// Its windows never change, whatever is asked of them.
class FakeWindows final : public Windows {
public:
    std::optional<std::vector<WindowRow>> rows = std::vector<WindowRow>{};
    std::vector<WindowFacts> own; ///< Of every app; a handle is a position in it.
    bool trusted = true;
    WindowError answer = WindowError::none;

    std::optional<std::vector<WindowRow>> list(Scope scope) override {
        auto listed = rows;
        if (listed && scope == Scope::onScreen)
            std::erase_if(*listed, [](const WindowRow& row) { return !row.onScreen; });
        return listed;
    }
    std::optional<WindowRow> find(WindowId id) override {
        for (const WindowRow& row : rows.value_or(std::vector<WindowRow>{})) {
            if (row.id == id) return row;
        }
        return std::nullopt;
    }

    bool isTrusted() override { return trusted; }
    std::vector<WindowFacts> windowsOf(Pid) override { return own; }
    std::optional<WindowFacts> facts(WindowHandle window) override { return own.at(window); }
    Subscription watch(std::function<void(const WindowEvent&)>) override { return nullptr; }

    WindowError unminimize(WindowHandle) override { return answer; }
    WindowError raise(WindowHandle) override { return answer; }
    WindowError close(WindowHandle) override { return answer; }
    WindowError move(WindowHandle, Point) override { return answer; }
    WindowError resize(WindowHandle, double, double) override { return answer; }
};

} // namespace tolvi::test
