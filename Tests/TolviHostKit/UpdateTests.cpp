#include "Support/TemporaryFolder.h"
#include "TolviBase/Values/PropertyList.h"
#include "TolviBase/Values/Text.h"
#include "TolviHostKit/Update/UpdateAPI.h"
#include "TolviHostKit/Update/UpdateInstallPlan.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

const std::string entry = R"("url":"https://h/a.dmg","bytes":5,"sha256":")" + std::string(64, 'a') + '"';
const std::string manifest =
    R"({"schema":1,"app":"tolvi-desktop","channel":"stable","version":"1.2.0","minHost":"1.1.0",)"
    R"("released":"2026-02-28T09:00:00Z","notes":{"en":"New","xx":"?"},"platforms":{"macos":{)" +
    entry + R"(,"minOS":"14.2"},"linux":{"deb":{"arch":"arm64",)" + entry + "}}}}";

/// Empty when there is none.
std::string failureOf(const std::function<void()>& check) try {
    check();
    return "";
} catch (const std::runtime_error& error) {
    return error.what();
}

TEST(UpdateManifest, NamesTheFirstRuleThatFails) {
    const char* notADate = R"(badManifest("released must be a date"))";
    const std::array<const char*, 3> cases[] = {
        {R"("schema":1)", R"("schema":1.0)", ""},
        {R"("schema":1)", R"("schema":true)", "badSchema"},
        {"stable", "preview", "badChannel"},
        {"1.2.0", "1.2", "badVersion"},
        {"00Z", "00.25+02:00", ""},
        {"00Z", "00", notADate},
        {"00Z", "00.Z", notADate},
        {"02-28", "02-30", notADate},
        {R"("?")", "1", R"(badManifest("notes.xx must be text"))"},
        {R"("1.1.0")", "null", R"(badManifest("minHost is not semver"))"},
        {"https://h/", "http://h/", "badURL"},
        {"https://h/", "https://h.evil/", "badURL"},
        {"a.dmg", "./a.dmg", "badURL"},
        {"a.dmg", "a.dmg?x", "badURL"},
        {R"("bytes":5)", R"("bytes":1073741825)", R"(badManifest("platforms.macos.bytes is out of range"))"},
        {"aaaaaaaa", "AAAAAAAA", R"(badManifest("platforms.macos.sha256 must be 64 lowercase hex"))"},
        {"14.2", R"(14.2\n)", R"(badManifest("platforms.macos.minOS must be a dotted number"))"},
        {"arm64", "aarch64", R"(badManifest("platforms.linux.deb.arch must be x64 or arm64"))"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(failureOf([&] { UpdateManifest::parse(Text::replaced(manifest, row[0], row[1]), "stable", "h"); }),
                  row[2])
            << row[1];
    }
}

TEST(UpdateManifest, NeedsAnOlderInstallThatIsNewEnoughOnASystemThatIs) {
    const UpdateManifest release = UpdateManifest::parse(manifest, "stable", "h");
    EXPECT_THAT(release.notes, testing::ElementsAre(testing::Pair("en", "New")));
    const std::array<const char*, 3> cases[] = {
        {"1.1.0", "14.10", ""},    {"1.2.0-beta.1", "14.2.0", ""},    {"1.2.0", "15", "notNewer"},
        {"dev", "15", "notNewer"}, {"1.0.9", "15", "minHostBlocked"}, {"1.1.0", "14.1.2", "osTooOld"},
    };
    for (const auto& row : cases) {
        const auto check = [&] {
            release.checkNewer(row[0]);
            release.checkRequirements(row[0], release.macEntry(), row[1]);
        };
        EXPECT_EQ(failureOf(check), row[2]) << row[0];
    }
}

TEST(StagedUpdate, IsAWholeRecordOfARealFileInTheUpdateFolder) {
    const std::string record = R"({"platform":"macos","version":"1.2.0","file":"/a","bytes":5.0,"sha256":"ABC",)"
                               R"("manifest":"e30=","sig":"s","channel":"stable"})";
    UpdateAPI::Staged staged = UpdateAPI::Staged::parse(record).value();
    for (const auto& [good, bad] : {std::pair{"macos", "windows"},
                                    {"/a", "a"},
                                    {"/a", R"(/a\u0000)"},
                                    {"5.0", "true"},
                                    {"e30=", "e30"},
                                    {"stable", "beta"}}) {
        EXPECT_FALSE(UpdateAPI::Staged::parse(Text::replaced(record, good, bad))) << bad;
    }

    const TemporaryFolder home;
    const Path updates = "Library/Caches/Tolvi/Updates";
    staged.file = home.write(updates / "a.dmg", "");
    EXPECT_TRUE(staged.isInStage(home.path()));
    std::filesystem::create_symlink("a.dmg", home.path() / updates / "link.dmg");
    for (const Path& file : {home.write(updates / "sub/a.dmg", ""), home.write(updates / "a.DMG", ""),
                             home.path() / updates / "link.dmg", home.path() / updates / "../Updates/a.dmg"}) {
        staged.file = file;
        EXPECT_FALSE(staged.isInStage(home.path())) << file;
    }
}

TEST(UpdateInstallPlan, TakesOnlyOneMountPointOfItsOwnAndOneRealApp) {
    const UpdateInstallPlan plan("/Applications/Tolvi.app", "2.0.0", "/w", true, true);
    const auto listing = [](const Words& points) {
        Json::Array entities{Json::object()};
        for (const std::string& point : points) entities.push_back(Json::object({{"mount-point", point}}));
        return PropertyList::xml(Json::object({{"system-entities", entities}}));
    };
    EXPECT_EQ(plan.mountPoint(listing({"/w/mount/a"})), "/w/mount/a");
    for (const Words& points : {Words{"/w/mount/a", "/w/mount/b"}, {"/w/mountain"}, {"/w/mount/../a"}})
        EXPECT_FALSE(plan.mountPoint(listing(points)));
    EXPECT_THAT(plan.allMountPoints(listing({"/w/mount/a", "/home", "/w/mount/../../home"})),
                testing::ElementsAre("/w/mount/a"));

    const TemporaryFolder mount;
    std::filesystem::create_directory_symlink("/", mount.path() / "Tolvi.app");
    EXPECT_EQ(failureOf([&] { UpdateInstallPlan::findApp(mount.path()); }),
              "Tolvi.app in the disk image is not a folder");
    mount.write(".x.APP", "");
    EXPECT_EQ(failureOf([&] { UpdateInstallPlan::findApp(mount.path()); }),
              "the disk image must hold exactly one Tolvi.app");
}

} // namespace
} // namespace tolvi::test
