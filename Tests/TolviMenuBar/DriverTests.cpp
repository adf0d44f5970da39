#include "TolviMenuBar/Drivers/CameraDriver.h"
#include "TolviMenuBar/Drivers/MicDriver.h"
#include "TolviMenuBar/MenuBarTest.h"

#include <semaphore>

namespace tolvi::test {
namespace {

using Action = HostEvent::MicDriverAction;
using State = CameraDriver::State;

struct FakeCameraExtensions final : CameraExtensions {
    std::vector<Observer> requests;
    std::vector<Properties> installed;

    void submit(Change, std::string_view, Observer observer) override { requests.push_back(std::move(observer)); }
    void find(std::string_view, std::function<void(const std::vector<Properties>&)> found) override {
        found(installed);
    }
};

struct FakeMicInstallation final : MicInstallation {
    Result result;
    std::counting_semaphore<> mayEnd{0};

    Path installedPath() override { return "/nonexistent"; }
    std::optional<std::uint32_t> foreignPortHolder() override { return std::nullopt; }
    Result runScript(const Path&, const Words&, const std::string&) override { return mayEnd.acquire(), result; }
};

TEST_F(MenuBarTest, TheCameraInstallerFollowsItsLatestRequestOnly) {
    const TemporaryFolder bundle;
    bundle.write(CameraAPI::extensionPath, "");
    FakeCameraExtensions system;
    CameraDriver driver(context.alerts, system, bundle.path());
    const auto request = [&](Action action) {
        driver.confirm(action);
        press(action == Action::install ? "Continue" : "Remove");
        return system.requests.back();
    };

    const auto first = request(Action::install);
    driver.confirm(Action::install);
    EXPECT_EQ(alertTitle(), "");
    first.needsApproval();
    EXPECT_EQ(driver.state(), State::waiting);
    press("OK");

    const auto second = request(Action::install);
    first.finished(false);
    EXPECT_FALSE(driver.canChange());
    second.needsApproval();
    second.finished(false);
    EXPECT_EQ(driver.state(), State::enabled);
    EXPECT_EQ(alertTitle(), "Tolvi Camera is installed");
    press("OK");
    EXPECT_EQ(alertTitle(), "");

    request(Action::uninstall).failed(CameraExtensions::Failure::cancelled, "cancelled");
    EXPECT_EQ(alertTitle(), "");
    request(Action::uninstall).failed(CameraExtensions::Failure::outsideApplications, "code 3");
    EXPECT_TRUE(
        named(QApplication::activeModalWidget(), "Move Tolvi to the Applications folder first, then try again."));
    EXPECT_EQ(driver.state(), State::enabled);
    request(Action::uninstall).finished(true);
    EXPECT_TRUE(named(QApplication::activeModalWidget(), "It goes away completely after this Mac restarts."));
    EXPECT_EQ(driver.state(), State::missing);

    system.installed = {{.isEnabled = true, .isUninstalling = true}, {.isAwaitingUserApproval = true}};
    driver.refresh();
    EXPECT_EQ(driver.state(), State::waiting);
}

TEST_F(MenuBarTest, TheMicrophoneInstallerRunsOneScriptAtATimeAndReportsFailure) {
    const std::string failed = "Tolvi Microphone could not be changed";
    const TemporaryFolder resources;
    resources.write("mic-driver/install-mic-driver.sh", "");
    FakeMicInstallation system;
    MicDriver driver(context.alerts, system, resources.path());
    EXPECT_FALSE(driver.canChange());
    driver.confirm(Action::install);
    press("Install");
    EXPECT_EQ(alertTitle(), failed);
    press("OK");

    resources.write("TolviMic.driver/file", "");
    EXPECT_TRUE(driver.canChange());
    system.result.message = std::string(400, 'x');
    driver.confirm(Action::install);
    press("Install");
    driver.confirm(Action::install);
    EXPECT_EQ(alertTitle(), "");
    system.mayEnd.release();
    ASSERT_TRUE(until([&] { return alertTitle() == failed; }));
    EXPECT_TRUE(named(QApplication::activeModalWidget(), QString(300, 'x')));
}

} // namespace
} // namespace tolvi::test
