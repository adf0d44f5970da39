// The roads that no Linux desktop can be made to take.

#include "Support/Fakes/FakeApps.h"
#include "Support/Fakes/FakeWindows.h"
#include "Support/Printing.h"
#include "TolviCore/Apps/ForceQuitPolicy.h"
#include "TolviHelper/Apps/AppVerbs.h"
#include "TolviHelper/Apps/DockVerbs.h"
#include "TolviHelper/Exit.h"
#include "TolviHelper/Windows/Arrange.h"
#include "TolviHelper/Windows/WindowList.h"
#include "TolviHelper/Windows/WindowThumbnail.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using testing::ElementsAre;

/// Above every real process id, so never the test's own.
constexpr Pid pid = 5'000'000;

template <class Verb>
int statusOf(Verb verb) try {
    verb();
    return Status::done;
} catch (const Exit& exit) {
    return exit.status;
}

TEST(AppVerbs, FinderIsNeverClosedAndComesBackAfterAForcedQuit) {
    FakeApps apps;
    FakeInstalledApps installed;
    apps.apps = {{.pid = pid, .bundleId = "com.apple.finder", .bundlePath = std::string(ForceQuitPolicy::finderPath)}};
    EXPECT_EQ(statusOf([&] { AppVerbs::close(apps, {pid, "com.apple.finder"}); }), 8);
    AppVerbs::forceQuit(apps, installed, {pid, "com.apple.finder"});
    EXPECT_THAT(installed.launched, ElementsAre(Path(ForceQuitPolicy::finderPath)));
}

TEST(AppVerbs, ForceQuitSparesTheHostsParentAndAdmitsASurvivor) {
    FakeApps apps;
    FakeInstalledApps installed;
    apps.apps = {{.pid = pid, .bundleId = "a"}};
    apps.survives = true;
    const auto forceQuit = [&] { AppVerbs::forceQuit(apps, installed, {pid, "a"}); };
    EXPECT_EQ(statusOf(forceQuit), 1);
    apps.parent = pid;
    EXPECT_EQ(statusOf(forceQuit), 8);
}

struct FakeDock final : Dock {
    bool hides = false;
    bool obeys = true;
    int restarts = 0;
    std::optional<std::vector<DockItem>> tiles;

    std::optional<bool> autohide() override { return hides; }
    void setAutohide(bool wanted) override { hides = obeys ? wanted : hides; }
    void restart(Pid) override { ++restarts; }
    std::optional<std::vector<DockItem>> items(Pid) override { return tiles; }
};

struct FakePreferences final : Preferences {
    Json values = Json::object();

    Json read(std::string_view) override { return values; }
    bool write(std::string_view, const std::string& key, const Json& value) override {
        return values.set(key, value).has(key);
    }
    Path downloadsFolder() override { return {}; }
};

TEST(DockVerbs, AutohideFallsBackToThePreferenceWhenTheDockDoesNotObey) {
    FakeApps apps;
    apps.apps = {{.pid = pid, .bundleId = "com.apple.dock"}, {.pid = pid + 1}};
    FakeDock dock;
    FakePreferences preferences;
    EXPECT_EQ(DockVerbs::autohide(dock, apps, preferences, {true}), (DockAutohideReport{true, "coredock"}));
    EXPECT_EQ(preferences.values, Json::object());
    dock.obeys = false;
    EXPECT_EQ(DockVerbs::autohide(dock, apps, preferences, {false}), (DockAutohideReport{false, "prefs"}));
    EXPECT_EQ(dock.restarts, 1);
}

TEST(DockVerbs, BadgesListAppTilesAndSayWhatWasLeftOut) {
    FakeApps apps;
    apps.apps = {{.pid = pid, .bundleId = "com.apple.dock"}};
    FakeInstalledApps installed;
    installed.bundles["/A.app"] = Json::object({{"CFBundleIdentifier", "a"}});
    FakeDock dock;
    const auto badges = [&] { return Json(DockVerbs::badges(true, dock, apps, installed)).text(Json::Slashes::plain); };
    EXPECT_EQ(badges(), R"({"available":false,"badges":[],"complete":false,"reason":"no-dock-list"})");

    dock.tiles = {{true, "/A.app", " " + std::string(40, '1')}};
    dock.tiles->resize(200);
    dock.tiles->push_back({true});
    EXPECT_EQ(badges(), R"({"available":true,"badges":[{"bundleId":"a","label":")" + std::string(32, '1') +
                            R"(","path":"/A.app"}],"complete":true})");
    dock.tiles = {{true}, {true, "/B.app"}};
    EXPECT_EQ(badges(), R"({"available":true,"badges":[{"bundleId":"","label":"","path":"/B.app"}],"complete":false})");
}

TEST(WindowList, JoinsWindowsThatDoNotKnowTheirNumbers) {
    const Rect left{0, 0, 100, 100};
    const Rect right{500, 0, 100, 100};
    FakeApps apps;
    apps.apps = {{.pid = pid}};
    FakeWindows windows;
    windows.rows = {{.id = 1, .pid = pid, .bounds = right}, {.id = 2, .pid = pid, .bounds = left, .onScreen = true}};
    windows.own = {{.title = "Shown", .bounds = left},
                   {.title = "Away", .bounds = right, .minimized = true},
                   {.title = "Twin", .bounds = right, .minimized = true}};
    const auto titles = [&] {
        Words found;
        for (const WindowRecord& record : WindowList::list(windows, apps)) found.push_back(record.title);
        return found;
    };
    EXPECT_THAT(titles(), ElementsAre("Shown", "Away"));
    windows.trusted = false;
    EXPECT_THAT(titles(), ElementsAre(""));
}

TEST(WindowVerbs, ReportAWindowThatDoesNotRespond) {
    FakeApps apps;
    apps.apps = {{.pid = pid, .bundleId = "a"}};
    FakeWindows windows;
    windows.own = {{.windowId = 1, .minimized = true, .isMovable = true}};
    windows.answer = WindowError::noAnswer;

    testing::internal::CaptureStderr();
    EXPECT_EQ(statusOf([&] { WindowList::focus(windows, apps, {pid, 1}); }), 12);
    EXPECT_EQ(statusOf([&] { WindowList::close(windows, {pid, 1}); }), 1);
    EXPECT_EQ(statusOf([&] { Arrange::frame(windows, apps, {{pid, "a"}, 1, {120, 40, 1, 1}}); }), 13);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "window-focus: unminimize: AXError -25204\n"
                                                      "window-frame: AXError -25204 on position(x: 120.0, y: 40.0)\n");
}

/// Its JPEG takes `bytesAtBest` times the quality.
struct SizedCodec final : ImageCodec {
    double bytesAtBest = 0;

    Image scaled(ImageView, int width, int height) override {
        Image image{width, height, Bytes(static_cast<std::size_t>(width) * height * 4, 200)};
        image.pixels[0] = 0;
        return image;
    }
    std::optional<Bytes> jpeg(ImageView, double quality) override {
        return Bytes(static_cast<std::size_t>(bytesAtBest * quality));
    }
    std::optional<Bytes> png(ImageView) override { return std::nullopt; }
    std::optional<Image> decode(ByteView) override { return std::nullopt; }
};

TEST(WindowThumbnail, LowersTheQualityUntilTheBudgetIsMet) {
    SizedCodec codec;
    const Image image = Image::blank(640, 400);
    codec.bytesAtBest = 4 * 61440;
    EXPECT_EQ(WindowThumbnail::jpeg(codec, image.view(), 320, 0).value().jpeg.size(), 61440U);
    EXPECT_EQ(WindowThumbnail::jpeg(codec, image.view(), 321, 0).value().jpeg.size(), 176947U);
    codec.bytesAtBest += 4;
    EXPECT_FALSE(WindowThumbnail::jpeg(codec, image.view(), 320, 0));
}

} // namespace
} // namespace tolvi::test
