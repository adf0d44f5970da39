#include "Support/Desktop.h"
#include "Support/SoundServer.h"
#include "Support/StubLoginService.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::SizeIs;

const Result failed{1, "", "control failed\n"};

std::optional<Json::Array> agree(const Json::Array&) {
    return Json::Array{};
}

TEST(ControlVerb, SetsTheVolumeAlsoThroughTheInputDaemon) {
    Sandbox sandbox;
    EXPECT_EQ(sandbox.helper({"control", "volume-set", "40"}), failed);
    EXPECT_EQ(sandbox.helper({"control", "volume-set", "101"}), (Result{2, "", "bad control\n"}));

    const SoundServer server(sandbox);
    EXPECT_EQ(sandbox.helper({"control", "volume-set", "40"}), Result{});
    EXPECT_THAT(server.pactl({"get-sink-volume", "speakers"}), HasSubstr(" 40%"));
    const Result served = sandbox.helper({"input-daemon"}, R"({"id":1,"argv":["control","volume-up"]}
{"id":2,"argv":["control","mute-toggle"]})");
    EXPECT_THAT(served.output, testing::EndsWith("{\"code\":0,\"id\":1}\n{\"code\":0,\"id\":2}\n"));
    EXPECT_THAT(server.pactl({"get-sink-volume", "speakers"}), HasSubstr(" 46%"));
    EXPECT_TRUE(server.isMuted("speakers"));
}

TEST(ControlVerb, AsksTheLoginServiceAndThePlayer) {
    Sandbox sandbox;
    sandbox.startBus();
    StubLoginService login(sandbox);
    for (const auto& [command, method] : {std::pair{"sleep", "Suspend"}, {"shutdown", "PowerOff"}, {"restart", "Reboot"}}) {
        EXPECT_EQ(sandbox.helper({"control", command}), failed);
        login.onCall(method, "", agree);
        EXPECT_EQ(sandbox.helper({"control", command}), Result{});
    }

    login.onCall("SetBrightness", "", agree);
    EXPECT_EQ(sandbox.helper({"control", "brightness-set", "25"}), failed);
    sandbox.write("sys/class/backlight/panel/max_brightness", "400\n");
    EXPECT_EQ(sandbox.helper({"control", "brightness-set", "25"}), Result{});
    EXPECT_THAT(login.calls("SetBrightness"), ElementsAre(Json::Array{"backlight", "panel", 100}));

    StubService player(sandbox, "org.mpris.MediaPlayer2.player");
    EXPECT_EQ(sandbox.helper({"control", "media-next"}), Result{});
    EXPECT_THAT(player.calls("Next"), SizeIs(1));
}

TEST(ControlVerb, LockingFailsUnlessTheScreenLocks) {
    const Desktop desktop;
    StubLoginService login(desktop);
    login.onCall("Lock", "", agree);
    EXPECT_EQ(desktop.helper({"control", "lock"}), failed);

    login.onCall("Lock", "", [&](const Json::Array&) {
        login.setLocked(true);
        return Json::Array{};
    });
    EXPECT_EQ(desktop.helper({"control", "lock"}), Result{});
}

} // namespace
} // namespace tolvi::test
