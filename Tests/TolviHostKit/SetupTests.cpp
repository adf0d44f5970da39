#include "Support/Fakes/FakePermissionSystem.h"
#include "Support/Sandbox.h"
#include "TolviBase/System/Files.h"
#include "TolviHostKit/Setup/InstallLocation.h"
#include "TolviHostKit/Setup/PermissionRequester.h"
#include "TolviHostKit/Setup/SetupAPI.h"
#include "TolviHostKit/Setup/SetupShellRequest.h"
#include "TolviHostKit/Studio/StudioCaptureGuard.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

TEST(PermissionRequester, ChecksThenPromptsThenOpensThePane) {
    using enum MacPermission;
    using enum AutomationGrant;
    struct Case {
        const char* name;
        bool isGranted;
        bool userAllows;
        bool stale;
        AutomationGrant music;
        PermissionOutcome outcome;
        Words panes;
    };
    const Case cases[] = {
        {"trusted", true, false, false, granted, {accessibility, true, false, false}, {}},
        {"untrusted", false, false, false, granted, {accessibility, false, true, true}, {"Privacy_Accessibility"}},
        {"screen allowed", false, true, false, granted, {screen, true, true, false}, {}},
        {"screen refused", false, false, false, granted, {screen, false, true, true}, {"Privacy_ScreenCapture"}},
        {"helper stale", true, true, true, granted, {screen, false, false, true}, {"Privacy_ScreenCapture"}},
        {"both allowed", false, true, false, notAsked, {automation, true, true, false}, {}},
        {"one denied before", false, true, false, denied, {automation, false, true, true}, {"Privacy_Automation"}},
    };
    for (const Case& one : cases) {
        FakePermissionSystem system;
        system.isGranted = one.isGranted;
        system.userAllows = one.userAllows;
        system.grants = {{"com.apple.Music", one.music}, {"com.apple.finder", notAsked}};
        Json outcome;
        PermissionRequester::request(one.outcome.permission, system, one.stale,
                                     [&](const PermissionOutcome& result) { outcome = result; });
        EXPECT_EQ(outcome, one.outcome.toJson()) << one.name;
        EXPECT_EQ(system.panes, one.panes) << one.name;
    }
}

TEST(SetupAPI, OnlyAPlainAnswerCounts) {
    EXPECT_TRUE(SetupAPI::shouldOpen({200, R"({"autoOpen":true})"}));
    EXPECT_FALSE(SetupAPI::shouldOpen({200, R"({"autoOpen":1})"}));
    EXPECT_FALSE(SetupAPI::shouldOpen({500, R"({"autoOpen":true})"}));

    const std::pair<const char*, std::optional<bool>> replies[] = {
        {R"({"items":[{"id":7},{"id":"screen","status":"missing"},{"id":"screen","status":"granted"}]})", false},
        {R"({"items":[{"id":"screen","status":"granted"}]})", true},
        {R"({"items":[{"id":"screen","status":"pending"}]})", std::nullopt},
        {R"({"items":[3,{"id":"screen","status":"granted"}]})", std::nullopt},
        {"[]", std::nullopt},
    };
    for (const auto& [body, screen] : replies) EXPECT_EQ(HelperPermissionsAPI::screen({200, body}), screen) << body;
}

TEST(SetupShellRequest, RefusesWhatIsNotExactlyRight) {
    for (const char* text : {R"({"op":"State"})", R"({"op":1})", R"(["state"])", R"({"op":"login"})",
                             R"({"op":"permissions","helperScreen":"no"})", R"({"op":"request","id":"Screen"})",
                             R"({"op":"secrets","visible":0})"}) {
        EXPECT_FALSE(SetupShellRequest::parse(Json::parse(text).value())) << text;
    }
    EXPECT_EQ(SetupShellRequest::parse(Json::parse(R"({"op":"permissions","helperScreen":null,"x":1})").value()),
              SetupShellRequest{.op = SetupShellRequest::Op::permissions});
}

TEST(InstallLocation, ClassifiesABundlePath) {
    const std::pair<const char*, InstallLocation::Info> cases[] = {
        {"/Applications/Tolvi.app/", {"/Applications/Tolvi.app", true, true, false, "/Applications/Tolvi.app"}},
        {"/u/Applications/T 2.app", {"/u/Applications/T 2.app", true, true, false, "/Applications/T 2.app"}},
        {"/AppTranslocation/T.app", {"/AppTranslocation/T.app", true, false, true, "/Applications/T.app"}},
        {"/Applications/build", {"/Applications/build", false, false, false, "/Applications/Tolvi.app"}},
    };
    for (const auto& [path, info] : cases) EXPECT_EQ(InstallLocation::classify(path, "/u"), info) << path;
    EXPECT_EQ(InstallLocation::display("/user/T.app", "/u"), "/user/T.app");
}

TEST(InstallLocation, AMoveThatCannotClearTheWayOpensTheOldCopy) {
    const Sandbox sandbox;
    sandbox.write("new.app/file", "new");
    sandbox.write("old.app/file", "old");
    Words words = InstallLocation::relaunchArguments(INT32_MAX, "new.app", "old.app", "no/trash", "echo");
    words.insert(words.begin(), "/bin/sh");
    const Result result = sandbox.run(words);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "new.app\n");
    EXPECT_EQ(Files::read(sandbox.path() / "old.app/file"), "old");
}

TEST(StudioCaptureGuard, OnlyARecentReportOutsideANavigationLetsTheWindowIn) {
    using enum StudioCaptureGuard::Sharing;
    StudioCaptureGuard guard;
    EXPECT_EQ(guard.tick(100s), blocked);
    EXPECT_EQ(guard.report(false, 100s), capturable);
    EXPECT_EQ(guard.tick(106s), capturable);
    EXPECT_EQ(guard.tick(106.001s), blocked);
    EXPECT_EQ(guard.tick(101s), blocked);
    guard.report(false, 200s);
    EXPECT_EQ(guard.tick(199s), blocked);

    guard.report(false, 300s);
    EXPECT_EQ(guard.reset(true), blocked);
    EXPECT_EQ(guard.report(false, 300s), blocked);
    guard.navigationFailed();
    EXPECT_EQ(guard.tick(300s), blocked);
    EXPECT_EQ(guard.report(false, 300s), capturable);
    EXPECT_EQ(guard.report(true, 300s), blocked);
}

} // namespace
} // namespace tolvi::test
