#include "Support/MicrophonePort.h"
#include "Support/RunningApplication.h"
#include "Support/SoundServer.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Text.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

TEST(ApplicationDrivers, TheMicrophoneIsInstalledAndRemovedFromTheSettings) {
    RunningApplication app;
    // The usual port may be anybody's on this machine.
    app.desktop.environment["TOLVI_MIC_PORT"] = std::to_string(freeUdpPort());
    const SoundServer sound(app.desktop);
    const auto isListed = [&] {
        return Text::includes(sound.pactl({"list", "sources"}), "Description: Tolvi Microphone\n");
    };
    app.launch();
    app.openPopover();
    // Among the enabled settings it is the fifth: the camera has no extension to install here.
    app.chooseSetting(5);
    app.press("Install", "Install Tolvi Microphone?");
    app.press("OK", "Tolvi Microphone is installed");
    EXPECT_TRUE(eventually(isListed));
    EXPECT_TRUE(Files::exists(app.home() / ".local/share/tolvi/TolviMic.driver"));

    app.openPopover();
    app.chooseSetting(5);
    app.press("Cancel", "Uninstall Tolvi Microphone?");
    app.awaitGone("Uninstall Tolvi Microphone?");
    EXPECT_TRUE(isListed());

    app.openPopover();
    app.chooseSetting(5);
    app.press("Uninstall", "Uninstall Tolvi Microphone?");
    app.press("OK", "Tolvi Microphone was removed");
    EXPECT_TRUE(eventually([&] { return !isListed(); }));
    EXPECT_FALSE(Files::exists(app.home() / ".local/share/tolvi/TolviMic.driver"));
}

} // namespace
} // namespace tolvi::test
