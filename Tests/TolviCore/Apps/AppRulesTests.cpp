#include "Support/Printing.h"
#include "Support/TemporaryFolder.h"
#include "TolviCore/Apps/DockPrefs.h"
#include "TolviCore/Apps/ForceQuitPolicy.h"
#include "TolviCore/Apps/Inventory.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using ForceQuitPolicy::Verdict;

TEST(AppTarget, QuitRequestsAndArrangeRequestsDifferInWhatTheyLetThrough) {
    const struct {
        Words words;
        bool toQuit;
        bool toArrange;
    } cases[] = {
        {{"7", "a"}, true, false},
        {{"7", "a", "-"}, false, true},
        {{"7", std::string(1024, 'a'), std::string(20, '9')}, true, true},
        {{"7", "a", "١٢"}, true, false},
        {{"7", "a\tb", "1"}, true, false},
        {{"7", std::string(1025, 'a'), "1"}, false, false},
        {{"7", "a", std::string(21, '9')}, false, false},
        {{"7", "a\n", "1"}, false, false},
        {{"7", "a\u2028b", "1"}, false, false},
        {{"7", " \t", "1"}, false, false},
        {{"7", "a", ""}, false, false},
        {{"7", "a", "+1"}, false, false},
        {{"0", "a", "1"}, false, false},
        {{"7", "a", "1", "x"}, false, false},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(TargetRequest::parse(each.words).has_value(), each.toQuit) << Json(each.words);
        EXPECT_EQ(AppTarget::parse(each.words).has_value(), each.toArrange) << Json(each.words);
    }
    EXPECT_EQ(AppTarget::parse(Words{"7", "\t\u00a0a b ", "007"}), (AppTarget{7, "a b", "007"}));
}

TEST(ForceQuitPolicy, KnowsAnAppByItsIdOrElseItsPathAndByItsExactStart) {
    const RunningApp named{.bundleId = "org.a", .bundlePath = "/A.app"};
    EXPECT_TRUE(ForceQuitPolicy::isTarget({7, " ORG.a "}, named, std::nullopt));
    EXPECT_FALSE(ForceQuitPolicy::isTarget({7, "/A.app"}, named, 5));
    EXPECT_TRUE(ForceQuitPolicy::isTarget({7, "/a.APP", "05"}, {.bundleId = " ", .bundlePath = "/A.app"}, 5));
    EXPECT_FALSE(ForceQuitPolicy::isTarget({7, ""}, {}, 5));
    for (const char* started : {"4", "٥", "99999999999999999999"})
        EXPECT_FALSE(ForceQuitPolicy::startMatches(started, 5));
    EXPECT_FALSE(ForceQuitPolicy::startMatches("0", 0));
    EXPECT_FALSE(ForceQuitPolicy::startMatches("x", std::nullopt));
}

TEST(ForceQuitPolicy, ProtectsSystemNamesOnlyInSystemFolders) {
    const Pid own[] = {40};
    const std::pair<RunningApp, Verdict> cases[] = {
        {{.pid = 1}, Verdict::refuse},
        {{.pid = 40}, Verdict::refuse},
        {{.pid = 9, .bundleId = "IO.Tolvi.host"}, Verdict::refuse},
        {{.pid = 9, .bundleId = "io.tolvix"}, Verdict::terminate},
        {{.pid = 9, .bundleId = "com.apple.finder", .bundlePath = std::string(ForceQuitPolicy::finderPath)},
         Verdict::relaunch},
        {{.pid = 9, .bundleId = "com.apple.finder", .executablePath = "/usr/bin/dock"}, Verdict::terminate},
        {{.pid = 9, .bundleId = "com.apple.dock"}, Verdict::refuse},
        {{.pid = 9, .bundleId = "com.apple.dock", .bundlePath = "/System/Dock.app"}, Verdict::refuse},
        {{.pid = 9, .bundleId = "com.apple.dock", .bundlePath = "/A/D.app", .executablePath = "/bin/x"},
         Verdict::terminate},
        {{.pid = 9, .executablePath = "/usr/local/bin/Dock"}, Verdict::refuse},
        {{.pid = 9, .executablePath = "/opt/dock"}, Verdict::terminate},
        {{.pid = 9, .executablePath = "usr/dock"}, Verdict::terminate},
    };
    for (const auto& each : cases) EXPECT_EQ(ForceQuitPolicy::verdict(each.first, own), each.second) << &each - cases;
}

TEST(Inventory, ListsVisibleBundlesOneLevelDownOnceEachInReadingOrder) {
    const TemporaryFolder root;
    for (const char* file : {"b.app/inner.app/x", "Tools/A.app/x", "X.APP/Deep/far.app/x", ".hidden.app/x",
                             "X.APP/B.app/x", "Écran.app", "named.app/x"}) {
        root.write(file, "");
    }
    const auto info = [](const Path& bundle) {
        if (bundle.stem() != "named") return Json();
        return Json::object({{"CFBundleDisplayName", 1},
                             {"CFBundleName", "Zed"},
                             {"CFBundleIdentifier", "z"},
                             {"CFBundleShortVersionString", "2"}});
    };
    const Path& base = root.path();
    EXPECT_THAT(Inventory::scan({base, base / "./Tools", base / "missing"}, info),
                testing::ElementsAre(AppRecord{"A", base / "Tools/A.app"}, AppRecord{"B", base / "X.APP/B.app"},
                                     AppRecord{"b", base / "b.app"}, AppRecord{"Écran", base / "Écran.app"},
                                     AppRecord{"Zed", base / "named.app", "z", "2"}));
}

Json tile(std::optional<std::string> type, std::string url, std::optional<std::string> id = {},
          std::string label = {}) {
    const Json file = Json::object({{"_CFURLString", url}});
    return Json::object(
        {{"tile-type", type},
         {"tile-data", Json::object({{"bundle-identifier", id}, {"file-label", label}, {"file-data", file}})}});
}

TEST(DockPrefs, KeepsUsableTilesAndDefaultsTheRest) {
    EXPECT_EQ(Json(DockPrefsParser::parse(Json::object(), "")).text(),
              R"({"apps":[],"modCount":0,"others":[],"recents":[]})");

    const Json::Array apps{tile({}, "file:///My%20A.APP/", {}, " A\n"),
                           tile("file-tile", "nowhere", "b", std::string(1025, 'x')), tile("file-tile", "/C.app/"),
                           tile("spacer-tile", "/D.app"), 5};
    const Json::Array others{tile("directory-tile", "file:///u/Down/"), tile("directory-tile", "/u/down"),
                             tile("directory-tile", ""), tile({}, "/u")};
    const Json stored = Json::object({{"persistent-apps", apps},
                                      {"recent-apps", apps},
                                      {"persistent-others", others},
                                      {"mod-count", 7.9},
                                      {"trash-full", "yes"},
                                      {"show-recents", 0}});
    EXPECT_EQ(Json(DockPrefsParser::parse(stored, "/u/Down/")), Json::parse(R"({
        "apps": [{"bundleId": "", "label": "A", "path": "/My A.APP"}, {"bundleId": "b", "label": "", "path": ""}],
        "others": [{"label": "", "path": "/u/Down", "role": "downloads"}, {"label": "", "path": "/u/down", "role": "folder"}],
        "recents": [], "modCount": 7, "showRecents": false})")
                                                                    .value());

    Json::Array many(10, nullptr);
    many.resize(250, tile({}, "/A.app"));
    EXPECT_EQ(DockPrefsParser::parse(Json::object({{"recent-apps", many}}), "").recents.size(), 190U);
}

} // namespace
} // namespace tolvi::test
