#include "EndToEnd/Application/HostWords.h"
#include "Support/MicrophonePort.h"
#include "Support/OtherUser.h"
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

TEST(ApplicationDrivers, TheMicrophoneWaitsWhileAnotherUserHoldsItsPort) {
    using namespace HostWords;
    ASSERT_TRUE(OtherUser::isPossible()) << "acting as another user takes root: run the tests as root, as CI does";
    const std::string warning = "Another user holds the microphone's port";
    const std::string consent = "POST /api/mic/consent";
    RunningApplication app;
    const std::uint16_t port = freeUdpPort();
    app.desktop.environment["TOLVI_MIC_PORT"] = std::to_string(port);
    app.switchNoticesOff();
    app.launch();

    // A port of this user's own is no news.
    {
        const FileDescriptor own = occupyUdpPort(port);
        app.host.pushEvent(event("mic-consent", {{"id", firstId}}));
        app.press("Allow", micAlert);
        EXPECT_EQ(app.awaitRequest(consent).body, answer(firstId, true, true));
        EXPECT_FALSE(app.find(warning));
    }

    std::optional<Program> holder = OtherUser::holdUdpPort(app.desktop, port);
    app.host.pushEvent(event("mic-consent", {{"id", secondId}}));
    // Over the question that it is about, naming the holder.
    app.await(micAlert);
    app.await("The phone's microphone would go to “nobody”, another user of this computer, who holds the port of "
              "“Tolvi Microphone”. If you allow it, it starts once that user lets the port go, within a minute.",
              warning);
    app.press("OK", warning);
    app.awaitGone(warning);
    app.press("Allow", micAlert);
    // Held, not sent: the answer would start the phone's microphone.
    app.await(warning);
    EXPECT_EQ(app.host.requests(consent).size(), 1U);
    holder.reset();
    EXPECT_EQ(app.awaitRequest(consent, 2).body, answer(secondId, true, true));
    app.awaitGone(warning);

    // Started by the host on a remembered answer: stopped at once.
    holder = OtherUser::holdUdpPort(app.desktop, port);
    app.host.pushEvent(event("mic-started"));
    app.awaitRequest("POST /api/mic/stop");
    app.press("OK", warning);
    EXPECT_THAT(app.program().errors(),
                testing::HasSubstr("Tolvi: the port of Tolvi Microphone is held by another user, nobody\n"));
}

} // namespace
} // namespace tolvi::test
