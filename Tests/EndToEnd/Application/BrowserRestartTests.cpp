#include "Support/Browsers.h"
#include "Support/RunningApplication.h"
#include "Support/Waiting.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

TEST(ApplicationBrowsers, NamesABrowserThatStartedBeforeAccessibilityAndShowsItOnceItRestarts) {
    RunningApplication app;
    // As on a desktop where nothing has asked for accessibility yet.
    app.desktop.output({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                        "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                        "variant:boolean:false"});
    const std::string page = colourPage(app.desktop, "Normal page", "#0000ff");
    Browser chromium(app.desktop, Browser::Kind::chromium, page, false, "0,0,600,500");
    const auto thumbnailStatus = [&] {
        return app.desktop.helper({"window-thumbnail", chromium.window("Normal page"), "320"}).status;
    };
    EXPECT_EQ(thumbnailStatus(), 11);

    app.launch();
    const std::string isOn =
        app.desktop.output({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                            "org.freedesktop.DBus.Properties.Get", "string:org.a11y.Status", "string:IsEnabled"});
    EXPECT_THAT(isOn, testing::HasSubstr("boolean true"));
    app.openPopover();
    app.press("1 permission pending", app.popover);
    app.await("Restart Chromium Web Browser", app.popover);
    app.desktop.screenshot(std::filesystem::current_path() / "restart-browser.png");
    // Only the user can restart it without losing what it shows.
    EXPECT_FALSE(app.find("Allow Restart Chromium Web Browser", app.popover));
    app.await("Started before accessibility was on: its windows stay hidden from the phone", app.popover);
    EXPECT_EQ(thumbnailStatus(), 11);

    chromium.restart(page, "0,0,600,500");
    app.awaitGone("Restart Chromium Web Browser");
    EXPECT_TRUE(eventually([&] { return thumbnailStatus() == 0; }));
}

} // namespace
} // namespace tolvi::test
