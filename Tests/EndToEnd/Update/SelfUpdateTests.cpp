#include "EndToEnd/Update/Releases.h"
#include "Support/RunningApplication.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Encoding.h"
#include "TolviBase/Values/Text.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr const char* report = "POST /api/update/report";

struct SelfUpdate : testing::Test {
    /// In a user namespace the application has no right to write in a read-only folder, even when root runs the test.
    void launchInstalled() {
        releases.makeBundle(installed, "1.0.0");
        app.launch("unshare", {"--user", installed / "Contents/MacOS/Tolvi"});
        before = releases.fingerprint(installed.parent_path());
    }

    /// Gives the report.
    Json install(const Json& record, bool unattended = true) {
        const std::size_t reports = app.host.requests(report).size();
        app.host.reply("GET /api/update/staged", record.text());
        app.host.pushEvent(
            Json::object({{"type", "update-install"}, {"version", record["version"]}, {"unattended", unattended}})
                .text());
        return Json::parse(app.awaitRequest(report, reports + 1).body).value();
    }

    Json offer() { return releases.record(releases.stage(offered), "1.1.0"); }

    void expectLogged(const std::string& detail) {
        EXPECT_TRUE(eventually([&] { return Text::includes(app.program().errors(), detail + "\n"); }))
            << detail << " not in\n"
            << app.program().errors();
    }

    void expectNothingChanged() {
        EXPECT_TRUE(eventually([&] { return releases.fingerprint(installed.parent_path()) == before; }));
        expectNoWorkFolder();
    }

    void expectNoWorkFolder() const {
        EXPECT_THAT(Files::list(app.desktop.path() / "run/tolvi"),
                    Not(Contains(testing::Property(&Path::native, HasSubstr("tolvi-update")))));
    }

    /// The script waits for the old process, which is a zombie until the test has reaped it.
    void awaitRelaunch() {
        EXPECT_EQ(app.program().wait(), 0);
        app.awaitRequest("GET /api/events", 2);
    }

    RunningApplication app;
    Releases releases{app.desktop};
    const Path installed = app.desktop.path() / "it's $here/Tolvi.app";
    const Path offered = app.desktop.path() / "new/Tolvi.app";
    std::string before;
};

TEST_F(SelfUpdate, TheDefaultBuildTrustsNoKey) {
    app.launch();
    EXPECT_EQ(install(Json::object({{"version", "1.1.0"}}), false).text(),
              R"({"code":"failed","ok":false,"version":"1.1.0"})");
    app.await("Tolvi couldn't install the update");
    expectLogged("Tolvi update 1.1.0 not installed: this build trusts no update key");
    EXPECT_THAT(app.host.requests("GET /api/update/staged"), IsEmpty());
    expectNoWorkFolder();
}

TEST_F(SelfUpdate, TheNoticesInstallButtonAsksTheHost) {
    app.launch();
    app.host.pushEvent(R"({"type":"update-ready","version":"1.1.0"})");
    app.press("Install", "Tolvi 1.1.0 is ready to install");
    EXPECT_EQ(app.awaitRequest("POST /api/update/install").body, "{}");
    app.awaitGone("Install");
}

TEST_F(SelfUpdate, TheNewVersionRunsFromTheSamePath) {
    launchInstalled();
    releases.makeBundle(offered, "1.1.0");
    const Json record = offer();
    EXPECT_EQ(install(record).text(), R"({"ok":true,"version":"1.1.0"})");
    awaitRelaunch();

    EXPECT_TRUE(eventually([&] { return Files::list(installed.parent_path()) == std::vector{installed}; }));
    EXPECT_EQ(releases.fingerprint(installed), releases.fingerprint(offered));
    EXPECT_TRUE(Files::exists(record["file"].string().value()));
    expectNoWorkFolder();
    EXPECT_EQ(app.host.requests(report).size(), 1U);
    // It is 1.1.0 that answers now.
    EXPECT_EQ(install(record)["code"], "verify-failed");
}

TEST_F(SelfUpdate, ABundleThatCannotStartIsRolledBack) {
    launchInstalled();
    releases.makeBundle(offered, "1.1.0", Releases::Program::broken);
    EXPECT_EQ(install(offer())["ok"], true);
    awaitRelaunch();
    expectNothingChanged();
    // The old version, back, corrects the report.
    EXPECT_EQ(app.awaitRequest(report, 2).body, R"({"code":"failed","ok":false,"version":"1.1.0"})");
}

TEST_F(SelfUpdate, TamperingChangesNothing) {
    launchInstalled();
    const auto after = [&](const std::function<void()>& change) {
        return [this, change] {
            change();
            return offer();
        };
    };
    const struct {
        std::function<Json()> record;
        const char* code;
        const char* detail;
    } cases[] = {
        {[&] {
             Json record = offer();
             Bytes manifest = Base64::decode(record["manifest"].string().value()).value();
             manifest.push_back(' ');
             return record.set("manifest", Base64::encode(manifest));
         },
         "verify-failed", "staged update: badSignature"},
        {[&] { return releases.record(releases.stage(offered), "1.1.1", releases.otherKey()); }, "verify-failed",
         "1.1.1 not installed: staged update: badSignature"},
        {[&] {
             Json record = offer();
             const Path image = record["file"].string().value();
             app.desktop.write(image, "x" + Files::read(image).value().substr(1));
             return record;
         },
         "verify-failed", "staged update: fileMismatch"},
        {[&] { return releases.record(releases.stage(offered), "0.9.0"); }, "verify-failed", "staged update: notNewer"},
        {[&] { return releases.record(releases.stage(offered), "1.2.0"); }, "verify-failed",
         "the new app is not version 1.2.0"},
        {after([&] { app.desktop.write(offered / "Contents/extra", ""); }), "verify-failed", "refused the new app"},
        {after([&] { app.desktop.write(offered / "Contents/MacOS/Tolvi", "#!/bin/sh\n", 0755); }), "verify-failed",
         "refused the new app"},
        {after([&] { releases.seal(offered, Releases::team, releases.otherKey()); }), "verify-failed",
         "refused the new app"},
        {after([&] { releases.seal(offered, "OTHERTEAM2"); }), "verify-failed",
         "the new app is not signed by Tolvi's team"},
        {[&] {
             const Path image = releases.stage(offered);
             app.desktop.output({"tar", "-cPf", image, "--transform=s|^|../../../|", "manifest.json"});
             return releases.record(image, "1.1.0");
         },
         "failed", "TolviBundleTool exited 1"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        std::filesystem::remove_all(offered);
        releases.makeBundle(offered, "1.1.0", Releases::Program::broken);
        const std::size_t logged = app.program().errors().size();
        const Json record = row.record();
        EXPECT_EQ(install(record)["code"], row.code);
        EXPECT_TRUE(eventually([&] { return Text::includes(app.program().errors().substr(logged), row.detail); }))
            << app.program().errors();
        expectNothingChanged();
        // So that the host fetches it anew.
        EXPECT_EQ(Files::exists(record["file"].string().value()), !Text::includes(row.detail, "fileMismatch"));
    }
    EXPECT_FALSE(Files::exists(app.desktop.path() / "run/tolvi/manifest.json"));
}

TEST_F(SelfUpdate, AFolderOfAnotherNeedsTheAdministrator) {
    releases.makeBundle(offered, "1.1.0", Releases::Program::broken);
    launchInstalled();
    permissions(installed.parent_path(), std::filesystem::perms(0555));
    before = releases.fingerprint(installed.parent_path());
    EXPECT_EQ(install(offer())["code"], "needs-admin");
    expectLogged("not installed: needs-admin");

    for (const auto& [status, detail] :
         {std::pair{"126", "the administrator prompt was cancelled"}, {"127", "the update could not start"}}) {
        app.desktop.write("bin/pkexec", std::string("#!/bin/sh\nexit ") + status, 0755);
        EXPECT_EQ(install(offer(), false)["code"], "failed");
        expectLogged(detail);
    }
    expectNothingChanged();
    permissions(installed.parent_path(), std::filesystem::perms(0755));
}

} // namespace
} // namespace tolvi::test
