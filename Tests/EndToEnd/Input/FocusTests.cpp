#include "Support/FixtureWindow.h"
#include "TolviLinux/LinuxPlatform.h"
#include "TolviPlatform/Focus.h"
#include "TolviPlatform/Platform.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

struct Seen {
    std::string role;
    std::string subrole;
    bool isSecure = false;

    bool operator==(const Seen&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Seen& seen) {
        return out << seen.role << "/" << seen.subrole << (seen.isSecure ? " secure" : "");
    }
};

// Qt marks the current tab and the page focused as well as the field, and a tab comes first in the tree.
TEST(AccessibleFocus, FindsTheFieldThatTakesTheKeysUnderTabsAndContainers) {
    Desktop desktop;
    setenv("DISPLAY", desktop.environment.at("DISPLAY").c_str(), true);
    setenv("DBUS_SESSION_BUS_ADDRESS", desktop.environment.at("DBUS_SESSION_BUS_ADDRESS").c_str(), true);
    const auto platform = makeLinuxPlatform();
    Focus& focus = platform->focus();
    focus.enableAccessibility();

    const std::pair<const char*, Seen> cases[] = {
        {"text", {"AXTextArea", "", false}},
        {"password", {"AXTextField", "AXSecureTextField", true}},
        {"button", {"AXUnknown", "", false}},
        {"text", {"AXTextArea", "", false}},
    };
    for (const Words& layout : {Words{}, Words{"--tabs"}}) {
        FixtureWindow window(desktop, layout);
        for (const auto& [widget, expected] : cases) {
            window.focus(widget);
            const auto seen = [&, widget = widget] {
                const auto element = focus.focusedElement();
                return element ? Seen{element->role, element->subrole, focus.isSecureInput()} : Seen{"none"};
            };
            EXPECT_TRUE(eventually([&] { return seen() == expected; }))
                << widget << (layout.empty() ? "" : " under tabs") << ": " << seen();
        }
        window.program().signal(SIGTERM);
        window.program().wait();
    }
}

} // namespace
} // namespace tolvi::test
