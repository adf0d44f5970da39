#pragma once

#include "TolviPlatform/Keyboard.h"

#include <set>
#include <vector>

namespace tolvi::test {

class FakeKeyboard final : public Keyboard {
public:
    bool trusted = true;
    bool canType = true;
    KeyboardLayout currentLayout;
    std::set<KeyCode> broken;        ///< Keys whose events fail.
    std::vector<std::string> events; ///< "+55" for a press, "-55" for a release, and each typed text.

    bool isTrusted() override { return trusted; }
    std::string_view untrustedReason() override { return "not trusted"; }
    KeyboardLayout layout() override { return currentLayout; }

    using Keyboard::post;
    bool post(std::span<const KeyEvent> posted) override {
        for (const KeyEvent& event : posted) {
            if (broken.contains(event.code)) return false;
            events.push_back((event.down ? "+" : "-") + std::to_string(event.code));
        }
        return true;
    }

    bool type(std::string_view text) override {
        if (canType) events.emplace_back(text);
        return canType;
    }

    bool releaseLeftOver() override {
        events.emplace_back("release");
        return true;
    }
    void cutTyping() override { events.emplace_back("cut"); }
    void endInput() override { events.emplace_back("end"); }
    void leaveHeld() override { events.emplace_back("leave"); }
    bool isDown(KeyCode) override { return false; }
    EventFlags modifiers() override { return 0; }
};

} // namespace tolvi::test
