#include "Host/HostLinkTest.h"
#include "TolviMenuBar/Host/HostEventsClient.h"

#include <random>

#include <fmt/core.h>

namespace tolvi::test {
namespace {

using namespace testing;
using E = HostEvent;

constexpr const char* id = "0123456789abcdef";

struct Sample {
    std::string type;
    std::string fields; ///< Beyond the id, the device and the link, which every sample has.
    E event;
    std::string owner;
    std::string notice;
};

std::vector<Sample> everyKind() {
    const E::Device zoe{"ipad", "Zoë"};
    const E::LinkedDevice linked{zoe, E::Via::remote};
    const E::Consent consent{linked, id};
    const std::string version = R"(,"version":"2.0.0-rc.1")";
    const E::Update update{"2.0.0-rc.1"};
    return {
        {"device-connected", "", {E::DeviceConnected{linked}}, "", "ipad Zoë connected · remotely"},
        {"device-disconnected", "", {E::DeviceDisconnected{linked}}, "", "iphone.slash Zoë disconnected"},
        {"preset-switched",
         R"(,"name":"Principal")",
         {E::PresetSwitched{{"Principal"}}},
         "",
         "square.grid.2x2 Layout: Main"},
        {"smart-profile", R"(,"name":"Work")", {E::SmartProfile{{"Work"}}}, "", "sparkles Layout: Work · automatic"},
        {"force-quit", R"(,"app":"Mail")", {E::ForceQuit{"Mail"}}, "", "xmark.octagon Mail was force quit"},
        {"listen-consent", "", {E::ListenConsent{consent}}, "", "headphones Zoë wants to play this Mac's sound"},
        {"listen-started", "", {E::ListenStarted{{linked, false}}}, "", "headphones Audio on the iPad · remotely"},
        {"listen-stopped",
         R"(,"reason":"no-link")",
         {E::ListenStopped{{linked, "no-link"}}},
         "",
         "speaker.wave.2 Sound is back on this Mac (no longer on the iPad)"},
        {"mic-consent",
         R"(,"phone":true)",
         {E::MicConsent{{consent, true}}},
         "mic",
         "mic Zoë wants to be this Mac's microphone"},
        {"mic-started",
         R"(,"muted":true)",
         {E::MicStarted{{linked, true}}},
         "mic",
         "mic.slash.fill Microphone: Zoë · via Tolvi Remote · muted"},
        {"mic-stopped", "", {E::MicStopped{{linked}}}, "mic", "mic.slash Zoë is no longer this Mac's microphone"},
        {"mic-driver", R"(,"action":"install")", {E::MicDriver{{E::MicDriverAction::install}}}, "mic"},
        {"camera-consent",
         "",
         {E::CameraConsent{{consent, false}}},
         "camera",
         "video Zoë wants to be this Mac's camera"},
        {"camera-started", "", {E::CameraStarted{linked}}, "camera", "video.fill Camera: Zoë · via Tolvi Remote"},
        {"camera-stopped",
         "",
         {E::CameraStopped{{linked}}},
         "camera",
         "video.slash Zoë is no longer this Mac's camera"},
        {"camera-driver", R"(,"action":"uninstall")", {E::CameraDriver{{E::MicDriverAction::uninstall}}}, "camera"},
        {"screen-started",
         "",
         {E::ScreenStarted{linked}},
         "",
         "rectangle.on.rectangle Screen shared with Zoë · remotely"},
        {"screen-stopped", "", {E::ScreenStopped{{linked}}}, "", "rectangle.on.rectangle.slash Screen sharing ended"},
        {"screen-consent",
         "",
         {E::ScreenConsent{consent}},
         "",
         "rectangle.on.rectangle Zoë wants to show this Mac's screen"},
        {"drop-received",
         R"(,"id":"0123456789abcdef01234567","device":"ipad","kind":"pdf","name":"a.pdf","size":7,"canOpen":true)",
         {E::DropReceived{{"0123456789abcdef01234567", "a.pdf", "pdf", 7, "ipad", true}}},
         "",
         "doc.richtext File from iPad: a.pdf (7 bytes)"},
        {"remote-pair-consent",
         R"(,"sas":"0420")",
         {E::RemotePairConsent{zoe, id, "0420"}},
         "pair",
         "lock.shield “Zoë” wants to pair remotely · 0420"},
        {"remote-pair-ended", R"(,"reason":"denied")", {E::RemotePairEnded{id, "denied"}}, "pair"},
        {"remote-paired", "", {E::RemotePaired{zoe}}, "", "checkmark.shield “Zoë” paired remotely"},
        {"term-started", "", {E::TermStarted{linked}}},
        {"term-stopped", R"(,"remaining":2)", {E::TermStopped{linked, 2}}},
        {"term-state", R"(,"devices":[{"via":"usb"}])", {E::TermState{{{{"phone"}, E::Via::usb}}}}, "terminal"},
        {"term-approval",
         R"(,"code":"09AF 1B2C","shell":true)",
         {E::TermApproval{zoe, E::TermAsk{id, "09AF 1B2C", true}}},
         "terminal"},
        {"term-approval-ended", "", {E::TermApprovalEnded{id}}, "terminal"},
        {"permission-help", R"(,"permission":"screen")", {E::PermissionHelp{zoe, "screen"}}, "terminal"},
        {"agent-screen",
         R"(,"state":"paused","client":"Bot")",
         {E::AgentScreen{E::AgentState::paused, "Bot"}},
         "agent"},
        {"update-available", version, {E::UpdateAvailable{update}}, "update"},
        {"update-ready", version, {E::UpdateReady{update}}, "update"},
        {"update-installed", version + R"(,"notes":"Faster")", {E::UpdateInstalled{update, "Faster"}}, "update"},
        {"update-install", version, {E::UpdateInstall{update, true}}, "update"},
        {"screenshot", "", {E::Screenshot{}}, "", "camera Screenshot taken from your phone"},
    };
}

std::string wireOf(const Sample& sample) {
    const std::string_view common = R"(,"id":"0123456789abcdef","device":{"kind":"ipad","name":"Zoë"},"via":"remote")";
    return fmt::format(R"({{"type":"{}"{}{}}})", sample.type, sample.type == "drop-received" ? "" : common,
                       sample.fields);
}

class HostEventsClientTest : public HostLinkTest {
protected:
    HostEventRoutes routes() {
        const auto owner = [this](const char* name) {
            return [this, name](const E& event) {
                handed.push_back(event);
                duringHandOff();
                log.emplace_back(name);
            };
        };
        return {.noticesEnabled = [this] { return noticesEnabled; },
                .onMic = owner("mic"),
                .onCamera = owner("camera"),
                .onTerminal = owner("terminal"),
                .onAgentScreen = owner("agent"),
                .onRemotePair = owner("pair"),
                .onUpdate = owner("update"),
                .showPill = [this](const HUDMessage& message) { log.push_back(message.symbol + " " + message.text); },
                .showDrop =
                    [this](const HUDMessage& message, const DropNotice& drop) {
                        log.push_back(fmt::format("{} {} ({} bytes)", message.symbol, message.text, drop.size));
                    },
                .onNoticesDisabled = [this] { log.emplace_back("hide"); },
                .onStreamEnded = [this] { log.emplace_back("ended"); }};
    }

    [[nodiscard]] bool logEndsWith(std::string_view entry) {
        return runUntil([&] { return !log.empty() && log.back() == entry; });
    }

    const std::string call = "GET /api/events";
    const std::string micDriver = R"({"type":"mic-driver","action":"install"})";
    bool noticesEnabled = true;
    std::function<void()> duringHandOff = [] {};
    Words log;
    std::vector<E> handed;
    HostEventsClient client{host, routes()};
};

TEST_F(HostEventsClientTest, EveryKindArrivesTypedAndInOrderHoweverTheStreamIsCut) {
    std::string stream = ": hello\n\ndata: not JSON\n\ndata: " + std::string(40'000, 'x') + "\n\n";
    standIn.pushBytes(std::exchange(stream, ""));
    Words expectedLog;
    std::vector<E> expectedEvents;
    const auto samples = everyKind();
    ASSERT_EQ(samples.size(), std::variant_size_v<decltype(E::value)>);
    for (const Sample& sample : samples) {
        EXPECT_EQ(E::parse(wireOf(sample)), sample.event) << sample.type;
        stream += "data: " + wireOf(sample) + "\r\n\r\n";
        if (!sample.owner.empty()) expectedEvents.push_back(sample.event);
        for (const std::string& entry : {sample.owner, sample.notice}) {
            if (!entry.empty()) expectedLog.push_back(entry);
        }
    }
    std::mt19937 random(35);
    for (std::size_t at = 0, size = 0; at < stream.size(); at += size) {
        size = 1 + random() % 40;
        standIn.pushBytes(stream.substr(at, size));
    }
    standIn.pushBytes("data: " + micDriver + "\n");
    standIn.closeStream();
    expectedLog.emplace_back("ended");

    ASSERT_TRUE(startHost());
    client.start();
    ASSERT_TRUE(logEndsWith("ended"));
    EXPECT_EQ(log, expectedLog);
    EXPECT_EQ(handed, expectedEvents);
}

TEST_F(HostEventsClientTest, WaitsForTheHostAndReconnectsAfterEveryEnd) {
    client.start();
    client.start();
    standIn.pushEvent(micDriver);
    standIn.closeStream();
    standIn.pushEvent(micDriver);
    ASSERT_TRUE(startHost());
    ASSERT_TRUE(runUntil([&] { return log.size() == 3; }));
    host.restart();
    standIn.pushEvent(micDriver);
    ASSERT_TRUE(runUntil([&] { return log.size() == 5; }));
    client.stop();

    EXPECT_THAT(log, ElementsAre("mic", "ended", "mic", "ended", "mic", "ended"));
    const auto requests = standIn.requests(call);
    ASSERT_THAT(requests, AllOf(SizeIs(3), Each(Field(&StandInHost::Request::accepted, true))));
    EXPECT_EQ(requests[0].headers["accept"], Json("text/event-stream"));
}

TEST_F(HostEventsClientTest, ARefusedStreamIsNotReadAndTouchesNoNotice) {
    standIn.reply(call, "data: " + micDriver + "\n\n", 503);
    ASSERT_TRUE(startHost());
    client.start();
    ASSERT_TRUE(runUntil([&] { return standIn.requests(call).size() >= 2; }));
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(HostEventsClientTest, WithNoticesOffOnlyHandOffsRemain) {
    noticesEnabled = false;
    client.preferencesChanged();
    client.preferencesChanged();
    Words expected{"hide"};
    for (const Sample& sample : everyKind()) {
        standIn.pushEvent(wireOf(sample));
        if (!sample.owner.empty() && (sample.owner != "update" || sample.type == "update-install"))
            expected.push_back(sample.owner);
    }
    standIn.closeStream();
    expected.emplace_back("ended");
    ASSERT_TRUE(startHost());
    client.start();
    ASSERT_TRUE(logEndsWith("ended"));
    EXPECT_EQ(log, expected);
}

TEST_F(HostEventsClientTest, LaterEventsWaitForARouteThatRunsTheEventLoop) {
    duringHandOff = [&] {
        standIn.pushEvent(R"({"type":"force-quit"})");
        standIn.closeStream();
        EXPECT_TRUE(runUntil([&] { return standIn.requests(call).size() == 2; }));
    };
    standIn.pushEvent(micDriver);
    ASSERT_TRUE(startHost());
    client.start();
    ASSERT_TRUE(logEndsWith("ended"));
    EXPECT_THAT(log, ElementsAre("mic", "xmark.octagon An app was force quit", "ended"));
}

} // namespace
} // namespace tolvi::test
