#include "Support/TemporaryFolder.h"
#include "TolviBase/Values/Crypto.h"
#include "TolviBase/Values/Encoding.h"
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

std::string repeated(std::string_view text, std::size_t count) {
    std::string result;
    for (std::size_t i = 0; i < count; ++i) result += text;
    return result;
}

/// Empty when there is none.
std::string failureOf(const std::function<void()>& check) try {
    check();
    return "";
} catch (const std::runtime_error& error) {
    return error.what();
}

TEST(UpdateManifest, NamesTheFirstRuleThatFails) {
    const char* notADate = R"(badManifest("released must be a date"))";
    const std::array<std::string, 3> cases[] = {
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
        {R"("schema":1)", R"("schema":"1")", "badSchema"},
        {R"("schema":1,)", "", "badSchema"},
        {"00Z", "00." + std::string(19, '0') + "Z", ""},
        {"00Z", "00." + std::string(20, '0') + "Z", notADate},
        {"T09:00:00Z", "", notADate},
        {R"({"en":"New","xx":"?"})", R"(["New"])", R"(badManifest("notes must be an object"))"},
        {"New", repeated("é", 4000), ""},
        {"New", repeated("é", 4000) + "e", R"(badManifest("notes.en must be text"))"},
        {R"("platforms")", R"("platformz")", R"(badManifest("platforms must be an object"))"},
        {R"("linux":{)", R"("linux":[],"x":{)", R"(badManifest("platforms.linux must be an object"))"},
        {"https://h/", "https://h:443/", "badURL"},
        {"a.dmg", "a.dmg#x", "badURL"},
        {"a.dmg", "b/../a.dmg", "badURL"},
        {"a.dmg", "a b.dmg", "badURL"},
        {"a.dmg", std::string(502, 'a'), ""},
        {"a.dmg", std::string(503, 'a'), "badURL"},
        {R"("bytes":5)", R"("bytes":0)", R"(badManifest("platforms.macos.bytes is out of range"))"},
        {R"("bytes":5)", R"("bytes":1073741824)", ""},
        {R"("minOS":"14.2")", R"("minOS":"14.2","arch":"?")", ""},
        {"14.2", "1000.2", R"(badManifest("platforms.macos.minOS must be a dotted number"))"},
        {"14.2", "1.2.3.4", R"(badManifest("platforms.macos.minOS must be a dotted number"))"},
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
    const std::string largest = Base64::encode(Bytes(UpdateManifest::maxBytes));
    EXPECT_TRUE(UpdateAPI::Staged::parse(Text::replaced(record, "e30=", largest)));
    EXPECT_TRUE(UpdateAPI::Staged::parse(Text::replaced(record, R"("s")", '"' + std::string(200, 's') + '"')));
    for (const auto& [good, bad] : std::initializer_list<std::pair<std::string, std::string>>{
             {"macos", "windows"},
             {"1.2.0", "1.2"},
             {"/a", "a"},
             {"/a", R"(/a\u0000)"},
             {"5.0", "true"},
             {"5.0", R"("5")"},
             {"e30=", "e30"},
             {"e30=", R"(e3\n0=)"},
             {"e30=", Base64::encode(Bytes(UpdateManifest::maxBytes + 1))},
             {R"("s")", '"' + std::string(201, 's') + '"'},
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

TEST(StagedUpdate, MayLieInTheFolderThatTheUpdateFolderLinksTo) {
    const TemporaryFolder home;
    std::filesystem::create_directories(home.path() / "Library/Caches/Tolvi");
    std::filesystem::create_directory_symlink(home.path() / "elsewhere", home.path() / "Library/Caches/Tolvi/Updates");
    UpdateAPI::Staged staged{.file = home.write("elsewhere/a.dmg", "")};
    EXPECT_TRUE(staged.isInStage(home.path()));
    staged.file = home.write("a.dmg", "");
    EXPECT_FALSE(staged.isInStage(home.path()));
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

/// Base64 with unused bits set: it decodes to the same bytes, but is not the one way to write them.
std::string withUnusedBitsSet(std::string text) {
    constexpr std::string_view digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::size_t last = text.find('=') - 1;
    text[last] = digits[digits.find(text[last]) + 1];
    return text;
}

TEST(UpdateManifest, TrustsOnlyTheOneSpellingOfASignatureOfTheseVeryBytes) {
    const Crypto::Key seed = Crypto::randomKey();
    const std::string key = Base64::encode(Crypto::ed25519PublicKey(seed));
    const std::string stranger = Base64::encode(Crypto::ed25519PublicKey(Crypto::randomKey()));
    const auto signature = Crypto::ed25519Sign(seed, asBytes(manifest));
    const std::string sig = Base64::encode(signature);
    const UpdateKeys malformed{{"short", key.substr(0, 43)},
                               {"unusedBits", withUnusedBitsSet(key)},
                               {"long", Base64::encode(Bytes(33))},
                               {"untrimmed", key + "\n"}};
    UpdateKeys healed = malformed;
    healed.push_back({"good", key});
    const struct {
        std::string data;
        std::string sig;
        UpdateKeys keys;
        std::string outcome; ///< The key's id, or the failure.
    } cases[] = {
        {manifest, sig, {{"a", stranger}, {"b", key}}, "b"},
        {manifest, " " + sig + "\r\n", {{"b", key}}, "b"},
        {manifest, sig, malformed, "badSignature"},
        {manifest, sig, healed, "good"},
        {manifest, sig, {}, "noKeys"},
        {manifest + std::string(UpdateManifest::maxBytes + 1 - manifest.size(), ' '),
         sig,
         {{"b", key}},
         R"(badManifest("manifest is too large"))"},
        {Text::replaced(manifest, ",", ", "), sig, {{"b", key}}, "badSignature"},
        {manifest, sig.substr(1), {{"b", key}}, "badSignature"},
        {manifest, sig + "A", {{"b", key}}, "badSignature"},
        {manifest, withUnusedBitsSet(sig), {{"b", key}}, "badSignature"},
        {manifest, Base64::encode(ByteView(signature).first(63)), {{"b", key}}, "badSignature"},
        {manifest, sig.substr(0, 40) + "\n" + sig.substr(40), {{"b", key}}, "badSignature"},
    };
    for (const auto& row : cases) {
        std::string keyID;
        const std::string failure = failureOf([&] {
            keyID =
                UpdateManifest::verify(row.data, row.sig, "stable", {.trusted = row.keys, .downloadHost = "h"}).keyID;
        });
        EXPECT_EQ(failure.empty() ? keyID : failure, row.outcome) << &row - cases;
    }
}

TEST(UpdateManifest, HashesOnlyARegularFileOfTheAnnouncedSize) {
    const TemporaryFolder folder;
    const Path image = folder.write("a.dmg", "content");
    const UpdateManifest::File entry{.bytes = 7, .sha256 = Hex::encode(Crypto::sha256(asBytes("content")))};
    EXPECT_EQ(failureOf([&] { UpdateManifest::checkFile(image, entry); }), "");
    std::filesystem::create_symlink("a.dmg", folder.path() / "link.dmg");
    for (const Path& file :
         {folder.path() / "link.dmg", folder.path(), folder.path() / "missing", folder.write("longer", "content!"),
          folder.write("shorter", "conten"), folder.write("changed", "Content")}) {
        EXPECT_EQ(failureOf([&] { UpdateManifest::checkFile(file, entry); }), "fileMismatch") << file;
    }
}

TEST(StagedUpdate, IsCheckedAgainstItsSignedManifestAndTheImageLast) {
    const TemporaryFolder folder;
    const Path image = folder.write("copy.dmg", "content");
    const std::string digest = Hex::encode(Crypto::sha256(asBytes("content")));
    const std::string release = R"({"schema":1,"app":"tolvi-desktop","channel":"stable","version":"1.4.0",)"
                                R"("released":"2026-02-28T09:00:00Z","platforms":{"macos":{"url":"https://h/T.dmg",)"
                                R"("bytes":7,"sha256":")" +
                                digest + R"("}}})";
    const Crypto::Key seed = Crypto::randomKey();
    const ReleaseSetup setup{.trusted = {{"k", Base64::encode(Crypto::ed25519PublicKey(seed))}}, .downloadHost = "h"};
    const UpdateAPI::Staged staged{.version = "1.4.0",
                                   .file = folder.path() / "staged.dmg",
                                   .bytes = 7,
                                   .sha256 = digest,
                                   .manifest = release,
                                   .sig = Base64::encode(Crypto::ed25519Sign(seed, asBytes(release))),
                                   .channel = "stable"};
    std::filesystem::create_symlink("copy.dmg", folder.path() / "link.dmg");
    const Path missing = folder.path() / "missing.dmg";
    const struct {
        std::string announced;
        std::optional<std::string> installed;
        Path checked;
        std::function<void(UpdateAPI::Staged&)> change;
        const char* failure;
    } cases[] = {
        {"1.4.0", "1.3.0", image, {}, ""},
        {"1.4.0", "1.4.0-beta.2", image, {}, ""},
        {"1.4.1", "1.3.0", missing, {}, "badVersion"},
        {"1.4.1", "1.3.0", missing, [](auto& s) { s.version = "1.4.1"; }, "badVersion"},
        {"1.4.0", "1.3.0", missing, [](auto& s) { s.channel = "preview"; }, "badChannel"},
        {"1.4.0", "1.3.0", missing, [](auto& s) { s.sha256 = "ABC"; }, "fileMismatch"},
        {"1.4.0", "1.3.0", missing, [](auto& s) { s.bytes = 8; }, "fileMismatch"},
        {"1.4.0", "1.4.0", missing, {}, "notNewer"},
        {"1.4.0", std::nullopt, missing, {}, "notNewer"},
        {"1.4.0", "1.3.0", missing, {}, "fileMismatch"},
        {"1.4.0", "1.3.0", folder.path() / "link.dmg", {}, "fileMismatch"},
        {"1.4.0", "1.3.0", folder.write("changed.dmg", "Content"), {}, "fileMismatch"},
    };
    for (const auto& row : cases) {
        UpdateAPI::Staged changed = staged;
        if (row.change) row.change(changed);
        EXPECT_EQ(failureOf([&] { changed.verify(row.announced, row.installed, "15.0", row.checked, setup); }),
                  row.failure)
            << &row - cases;
    }
    EXPECT_EQ(failureOf([&] { staged.verify("1.4.0", "1.3.0", "15.0", image, {.downloadHost = "h"}); }), "noKeys");
}

TEST(UpdateAPI, ReportsTheCodeOnlyWithAFailure) {
    const auto body = [](bool ok, std::optional<std::string_view> code) {
        return UpdateAPI::reportRequest("http://127.0.0.1:9000", "1.1.0", ok, code, "").value().body;
    };
    EXPECT_EQ(body(true, "failed"), R"({"ok":true,"version":"1.1.0"})");
    EXPECT_EQ(body(false, std::nullopt), R"({"ok":false,"version":"1.1.0"})");
    EXPECT_EQ(body(false, "needs-admin"), R"({"code":"needs-admin","ok":false,"version":"1.1.0"})");

    using Headers = std::vector<std::pair<std::string, std::string>>;
    const HostRequest staged = UpdateAPI::stagedRequest("http://localhost", "T").value();
    EXPECT_EQ(staged, (HostRequest{.method = "GET",
                                   .url = "http://127.0.0.1:8620/api/update/staged",
                                   .headers = Headers{{"X-Tolvi", "1"}, {"X-Tolvi-Ticket", "T"}},
                                   .timeout = 5s}));
    const HostRequest check = UpdateAPI::checkRequest("http://127.0.0.1:9000", "").value();
    EXPECT_EQ(check, (HostRequest{.method = "POST",
                                  .url = "http://127.0.0.1:9000/api/update/check",
                                  .headers = Headers{{"X-Tolvi", "1"}, {"Content-Type", "application/json"}},
                                  .body = "{}",
                                  .timeout = 5s}));
    EXPECT_EQ(UpdateAPI::installRequest("http://127.0.0.1:9000", "").value().url,
              "http://127.0.0.1:9000/api/update/install");
    EXPECT_FALSE(UpdateAPI::installRequest("nonsense", "T"));
}

TEST(UpdateInstallPlan, RefusesWhatItCannotSwap) {
    const struct {
        Path app;
        std::string version;
        bool parentWritable;
        bool unattended;
        std::string outcome; ///< The code and the detail.
    } cases[] = {
        {"/Applications/Tolvi.app", "2.0", true, true, "verify-failed bad version"},
        {"/Applications/Tolvi", "2.0.0", true, true, "failed not running from an app bundle"},
        {"Tolvi.app", "2.0.0", true, true, "failed not running from an app bundle"},
        {"/Applications/Tolvi.app", "2.0.0", false, true, "needs-admin needs-admin"},
        {"/Applications/Tolvi.app", "2.0.0", false, false, ""},
    };
    for (const auto& row : cases) {
        std::string outcome;
        try {
            UpdateInstallPlan(row.app, row.version, "/w", row.parentWritable, row.unattended);
        } catch (const UpdateInstallError& error) {
            outcome = std::string(error.code()) + " " + error.what();
        }
        EXPECT_EQ(outcome, row.outcome) << row.app;
    }

    const UpdateInstallPlan own("/Applications/Tolvi.app", "2.0.0", "/w/./", true, true);
    EXPECT_EQ(own.incoming(), "/Applications/.Tolvi-2.0.0.app");
    EXPECT_EQ(own.aside(), "/Applications/.Tolvi-old.app");
    EXPECT_EQ(own.stage(), "/Applications/.Tolvi-stage");
    EXPECT_EQ(own.copy(), own.incoming());
    EXPECT_EQ(own.mountRoot(), "/w/mount");
    const UpdateInstallPlan administrators("/Applications/Tolvi.app", "2.0.0", "/w", false, false);
    EXPECT_EQ(administrators.copy(), "/w/.Tolvi-2.0.0.app");
}

TEST(UpdateInstallPlan, SwapsOnlyWhereTheUserMayWriteAll) {
    const Path app = "/A/Tolvi.app";
    const auto writable = [&](std::set<Path> paths, bool hasLeftover) {
        return UpdateInstallPlan::swapWritable(
            app, [&](const Path& path) { return paths.contains(path); },
            [&](const Path& path) { return hasLeftover && path == "/A/.Tolvi-old.app"; });
    };
    const std::set<Path> all{"/A", "/A/Tolvi.app", "/A/Tolvi.app/Contents"};
    EXPECT_TRUE(writable(all, false));
    for (const Path& path : all) {
        std::set<Path> some = all;
        some.erase(path);
        EXPECT_FALSE(writable(some, false)) << path;
    }
    EXPECT_FALSE(writable(all, true));
    std::set<Path> withLeftover = all;
    withLeftover.insert("/A/.Tolvi-old.app");
    EXPECT_TRUE(writable(withLeftover, true));
}

TEST(UpdateInstallPlan, TakesANewBundleOnlyOfItsIdentifierAndVersion) {
    const TemporaryFolder folder;
    const auto info = [&](const char* identifier, const char* version) {
        const Path bundle = folder.path() / (std::string(identifier) + version + ".app");
        folder.write(bundle / "Contents/Info.plist",
                     PropertyList::xml(
                         Json::object({{"CFBundleIdentifier", identifier}, {"CFBundleShortVersionString", version}})));
        return bundle;
    };
    const auto failure = [](const Path& bundle) {
        return failureOf([&] { UpdateInstallPlan::checkBundle(bundle, "2.0.0"); });
    };
    EXPECT_EQ(failure(info("io.tolvi.host", "2.0.0")), "");
    EXPECT_EQ(failure(info("io.tolvi.other", "2.0.0")), "the new app is not io.tolvi.host");
    EXPECT_EQ(failure(info("io.tolvi.host", "2.0.1")), "the new app is not version 2.0.0");
    std::filesystem::create_directory_symlink(info("io.tolvi.host", "2.0.0"), folder.path() / "link.app");
    EXPECT_EQ(failure(folder.path() / "link.app"), "the new app has no Info.plist");
    EXPECT_EQ(failure(folder.path() / "missing.app"), "the new app has no Info.plist");
    folder.write("list.app/Contents/Info.plist", PropertyList::xml(Json::Array{}));
    EXPECT_EQ(failure(folder.path() / "list.app"), "the new app has no Info.plist");
}

TEST(CodeSignature, IsAReleaseOnlyOfItsOwnTeamAndNeverAdHoc) {
    const CodeSignature adhoc =
        CodeSignature::parse("Identifier=io.tolvi.host\nTeamIdentifier=not set\nSignature=adhoc\n");
    EXPECT_EQ(adhoc, (CodeSignature{.identifier = "io.tolvi.host", .adhoc = true}));
    const CodeSignature release = CodeSignature::parse(
        "Executable=/x\r\nIdentifier = io.tolvi.host\v TeamIdentifier\t=T1\u2028Authority=Seal: k (T1)\fAuthority=b\n"
        "\nAuthority=c\u0085noise");
    EXPECT_EQ(release,
              (CodeSignature{.identifier = "io.tolvi.host", .team = "T1", .authorities = {"Seal: k (T1)", "b", "c"}}));
    EXPECT_TRUE(release.isDeveloperID("Seal: "));
    EXPECT_FALSE(release.isDeveloperID("Other: "));
    EXPECT_FALSE(CodeSignature::parse("TeamIdentifier=T1\nAuthority=Seal: k (T2)").isDeveloperID("Seal: "));

    const UpdateInstallPlan::Signer team{"Seal: ", "T1"};
    EXPECT_EQ(failureOf([&] { UpdateInstallPlan::checkRunningSignature(adhoc, team); }),
              "this build of Tolvi is not a Developer ID build: it does not update itself");
    EXPECT_EQ(failureOf([&] { UpdateInstallPlan::checkRunningSignature(release, team); }), "");
    EXPECT_EQ(failureOf([&] {
                  UpdateInstallPlan::checkNewSignature(release, {"Seal: ", "T2"});
              }),
              "the new app is not signed by Tolvi's team");
    CodeSignature renamed = release;
    renamed.identifier = "io.tolvi.other";
    EXPECT_EQ(failureOf([&] { UpdateInstallPlan::checkNewSignature(renamed, team); }),
              "the new app's signature is not io.tolvi.host");
}
} // namespace
} // namespace tolvi::test
