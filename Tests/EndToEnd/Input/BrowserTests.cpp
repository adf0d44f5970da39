#include "Support/FixtureWindow.h"
#include "TolviBase/System/Files.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

TEST(BrowserVerbs, ListAndOpenTheBrowsersOfTheDesktopEntries) {
    Sandbox sandbox;
    sandbox.environment["XDG_DATA_DIRS"] = sandbox.path() / "system";
    const Path script = sandbox.write("browse", "#!/bin/sh\nprintf %s \"$1\" > \"$HOME/opened\"\n", 0755);
    sandbox.write(
        "system/applications/org.example.Web.desktop",
        "[Desktop Entry]\nType=Application\nName=Web\nMimeType=x-scheme-handler/https;x-scheme-handler/http;\n"
        "Exec=" +
            script.string() + " %u\n");

    const Json browsers = sandbox.helperReply({"browsers"});
    ASSERT_EQ(browsers.items().size(), 1U);
    EXPECT_EQ(browsers.items()[0]["id"], "org.example.Web");
    EXPECT_EQ(browsers.items()[0]["name"], "Web");

    const std::string url = "https://example.org/?a=$(x)&b='1'";
    EXPECT_EQ(sandbox.helper({"open-url", "file:///etc"}), (Result{2, "", "bad url\n"}));
    EXPECT_EQ(sandbox.helper({"open-url", url, "-x"}), (Result{2, "", "bad browser id\n"}));
    EXPECT_EQ(sandbox.helper({"open-url", url, "org.example.Other"}), (Result{1, "", "unknown browser\n"}));
    EXPECT_EQ(sandbox.helper({"open-url", url, "org.example.Web"}), Result{});
    EXPECT_TRUE(eventually([&] { return Files::read(sandbox.path() / "home/opened") == url; }));
}

TEST(BrowserVerbs, NameTheFrontBrowserBehindOtherApps) {
    Desktop desktop;
    EXPECT_EQ(desktop.helper({"browser-url"}).output, "{\"none\":true}\n");
    const FixtureWindow browser(desktop, {"--class", "Google-chrome"});
    const FixtureWindow other(desktop);
    EXPECT_EQ(desktop.helper({"browser-url"}).output, "{\"browser\":\"chrome\"}\n");
}

TEST(FrontmostWatch, FollowsTheFrontAppAndEndsWithItsParent) {
    Desktop desktop;
    FixtureWindow first(desktop);
    Program parent = desktop.start({"sh", "-c", "\"$0\" watch-frontmost & read _", Paths::program("TolviHelper")});
    EXPECT_EQ(parent.readJson()["pid"], first.program().pid());
    FixtureWindow second(desktop);
    EXPECT_EQ(parent.readJson()["pid"], second.program().pid());
    parent.closeInput();
    EXPECT_EQ(parent.readToEnd(), "");
}

} // namespace
} // namespace tolvi::test
