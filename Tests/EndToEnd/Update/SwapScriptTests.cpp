#include "EndToEnd/Update/Releases.h"
#include "TolviBase/System/Files.h"
#include "TolviHostKit/Update/UpdateInstallPlan.h"
#include "TolviLinux/Bundle/LinuxBundleTools.h"

#include <gmock/gmock.h>
#include <unistd.h>

namespace tolvi::test {
namespace {

struct SwapScript : testing::Test {
    SwapScript() {
        releases.makeBundle(installed, "1.0.0", Releases::Program::broken);
        old = releases.fingerprint(installed);
    }

    UpdateInstallPlan planned(bool isWritable) const {
        UpdateInstallPlan plan(installed, "1.1.0", sandbox.path() / "work", isWritable, false);
        releases.makeBundle(plan.copy(), "1.1.0", Releases::Program::broken);
        return plan;
    }

    /// As root, if only of a user namespace. The output is what the script opened.
    Result run(const UpdateInstallPlan& plan, const Words& open = {"echo"}, int pid = INT32_MAX) const {
        const LinuxBundleTools tools(installed / "Contents/MacOS/TolviBundleTool");
        return sandbox.run(
            {"unshare", "--map-root-user", "sh", "-c", plan.swapScript(tools, Releases::team, pid, open, 0)});
    }

    Sandbox sandbox;
    Releases releases{sandbox};
    const Path installed = sandbox.path() / "it's $here/Tolvi.app";
    std::string old;
};

TEST_F(SwapScript, RootInstallsOnlyTheCopyThatWasChecked) {
    const UpdateInstallPlan altered = planned(false);
    sandbox.write(altered.copy() / "Contents/MacOS/Tolvi", "#!/bin/sh\nid\n", 0755);
    const Result refusal = run(altered);
    EXPECT_EQ(refusal.status, 1);
    EXPECT_EQ(refusal.output, installed.native() + "\n");
    EXPECT_EQ(releases.fingerprint(installed), old);

    const UpdateInstallPlan plan = planned(false);
    const std::string offered = releases.fingerprint(plan.copy());
    EXPECT_EQ(run(plan), (Result{0, installed.native() + "\n"}));
    EXPECT_EQ(releases.fingerprint(installed), offered);
    EXPECT_THAT(Files::list(installed.parent_path()), testing::ElementsAre(installed));
    EXPECT_FALSE(Files::exists(plan.work));
}

TEST_F(SwapScript, RootRunsNoToolThatOthersCouldHaveReplaced) {
    const std::string tool = Files::read(installed / "Contents/MacOS/TolviBundleTool").value();
    sandbox.write(installed / "Contents/MacOS/TolviBundleTool", "#!/bin/sh\necho ran\n", 0777);
    EXPECT_EQ(run(planned(false)), (Result{1, installed.native() + "\n"}));

    // In a folder that others may write, they could put a bundle of their own in its place.
    sandbox.write(installed / "Contents/MacOS/TolviBundleTool", tool, 0755);
    permissions(installed.parent_path(), std::filesystem::perms(0777));
    EXPECT_EQ(run(planned(false)), (Result{1, installed.native() + "\n"}));
    EXPECT_EQ(releases.fingerprint(installed), old);
    permissions(installed.parent_path(), std::filesystem::perms(01777));
    EXPECT_EQ(run(planned(false)).status, 0);
}

TEST_F(SwapScript, TouchesNothingWhileTheApplicationRuns) {
    EXPECT_EQ(run(planned(true), {"echo"}, getpid()), Result{1});
    EXPECT_THAT(Files::list(installed.parent_path()), testing::ElementsAre(installed));
    EXPECT_EQ(releases.fingerprint(installed), old);
}

TEST_F(SwapScript, PutsTheOldBundleBackWhenTheNewOneCannotTakeItsPlace) {
    const UpdateInstallPlan withoutCopy(installed, "1.1.0", sandbox.path() / "work", true, false);
    const Result result = run(withoutCopy);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, installed.native() + "\n");
    EXPECT_THAT(Files::list(installed.parent_path()), testing::ElementsAre(installed));
    EXPECT_EQ(releases.fingerprint(installed), old);
}

TEST_F(SwapScript, NeverRollsBackIntoABundleThatCouldNotBeRemoved) {
    const UpdateInstallPlan plan = planned(true);
    // A mount point cannot be removed, even by root.
    const Words failAndStick{"unshare",
                             "--map-root-user",
                             "--mount",
                             "sh",
                             "-c",
                             plan.swapScript(LinuxBundleTools(""), "", INT32_MAX,
                                             {"sh", "-c", R"(echo "$0"; mount -t tmpfs none "$0/Contents"; false)"},
                                             0)};
    EXPECT_EQ(sandbox.run(failAndStick).output, installed.native() + "\n" + plan.aside().native() + "\n");
    EXPECT_EQ(releases.fingerprint(plan.aside()), old);
}

} // namespace
} // namespace tolvi::test
