#pragma once

#include "Support/Desktop.h"
#include "TolviBase/Values/Geometry.h"

namespace tolvi::test {

/// A running fixture app (FixtureApp/main.cpp lists its options and reports), shown and active.
class FixtureWindow {
public:
    explicit FixtureWindow(Desktop& desktop, Words options = {});

    Program& program() { return program_; }
    std::uint32_t id() const;
    /// Where a widget was at the start, on the screen: "window", "text", "password" or "button".
    Rect frameOf(std::string_view widget) const;

    /// The next report of a kind; reports of other kinds are skipped.
    Json next(std::string_view kind);
    /// Every report of a kind that the X server had sent the app before this call.
    std::vector<Json> drain(std::string_view kind) { return drain({kind}); }
    /// The same for several kinds, in the order they came.
    std::vector<Json> drain(std::initializer_list<std::string_view> kinds);
    /// The key events up to now, as "+Control_L" and "-t".
    Words keys();
    /// The content of the "text" or "password" field, after the events up to now.
    std::string content(std::string_view field);
    void focus(std::string_view widget);

private:
    Program program_;
    Json ready_;
    Json state_;
};

} // namespace tolvi::test
