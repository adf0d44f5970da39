#include "Support/Desktop.h"
#include "Support/SoundServer.h"
#include "Support/StubLoginService.h"
#include "TolviListen/Protocol/ListenAudio.h"
#include "TolviListen/Protocol/ListenConfig.h"
#include "TolviListen/Sound/ListenPCM.h"
#include "TolviListen/Sound/ListenTone.h"

#include <complex>
#include <csignal>
#include <numbers>

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using testing::HasSubstr;

const std::string byeHost = R"({"reason":"host"})";
const std::string byeUnavailable = R"({"reason":"unavailable"})";

/// The host's end of `audio-stream`.
struct Stream {
    Stream(Sandbox& sandbox, Words words)
        : program((words.insert(words.begin(), "audio-stream"), sandbox.startHelper(words))) {}

    ListenPacket next() {
        const PacketHeader header = PacketHeader::read(program.read(PacketHeader::size)).value();
        return {header.type, header.flags, program.read(header.length)};
    }

    ListenAudio audio() { return ListenAudio::parse(next()); }

    /// The next control or bye packet.
    std::string message() {
        for (const Deadline deadline(patience); !deadline.hasPassed();) {
            if (const ListenPacket packet = next(); packet.object()) return std::string(asText(packet.payload));
        }
        return "none";
    }

    void send(std::string_view json) { program.write(ListenPacket{6, 0, toBytes(json)}.encoded()); }

    /// Reads on until a fifth of a second holds these test sines, unbroken and at their full level, and no other.
    bool hears(const std::vector<int>& wanted) {
        for (const Deadline deadline(patience); !deadline.hasPassed();) {
            SoundSamples sound;
            while (sound.size() < 20 * 960) {
                const ListenPacket packet = next();
                if (packet.type() != ListenPacketType::audio) continue;
                const ListenAudio record = ListenAudio::parse(packet);
                std::ranges::copy(record.silent ? SoundSamples(960) : ListenPCM::decode(record.data),
                                  std::back_inserter(sound));
            }
            const auto isRight = [&](int hertz) {
                std::complex<double> sum;
                for (int i = 0; i < 9600; ++i)
                    sum += std::polar(1.0, 2 * std::numbers::pi * hertz * i / 48000) * double{sound[2 * i]};
                return std::abs(std::abs(sum) / 4800 - (std::ranges::count(wanted, hertz) ? 0.25 : 0)) < 0.005;
            };
            if (isRight(440) && isRight(1030) && isRight(2570)) return true;
        }
        return false;
    }

    Program program;
};

std::string muted(bool on, bool was) {
    return Json::object({{"t", "helper.muted"}, {"on", on}, {"device", "speakers"}, {"was", was}}).text();
}

TEST(SoundStream, TheToneIsExactAndEveryStopSaysBye) {
    const std::function<void(Program&)> stops[] = {
        [](Program& program) { program.write(ListenPacket::bye("done").encoded()); },
        [](Program& program) {
            program.write(Bytes{6, 0, 0, 1, 0, 1});
        },
        [](Program& program) { program.closeInput(); }, [](Program& program) { program.signal(SIGTERM); }};
    Sandbox sandbox;
    for (const auto& stop : stops) {
        Stream stream(sandbox, {"--source", "synthetic", "--mute", "1"});
        EXPECT_EQ(stream.message(), R"({"channels":2,"codec":"pcm","frameSamples":480,"sampleRate":48000,)"
                                    R"("source":"synthetic","t":"helper.ready"})");
        EXPECT_EQ(stream.next(), ListenConfig().packet());
        const ListenAudio first = stream.audio();
        EXPECT_EQ(first.data, ListenPCM::encode(ListenTone::frame(0, 480, 48000, 2)));
        for (std::uint32_t seq = 1; seq < 20; ++seq) {
            const Bytes data = ListenPCM::encode(ListenTone::frame(seq, 480, 48000, 2));
            ASSERT_EQ(stream.audio(), (ListenAudio{seq, first.captureUs + seq * 10000, 0, 480, false, false, data}));
        }
        stop(stream.program);
        EXPECT_EQ(stream.message(), byeHost);
        EXPECT_EQ(stream.program.wait(), 0);
    }
}

TEST(SoundStream, ALockIsOnlyReportedAndALostReaderEndsIt) {
    Sandbox sandbox;
    sandbox.startBus();
    StubLoginService login(sandbox);
    // Capture starts after the lock watch, so the watch is in force at "ready".
    const SoundServer server(sandbox);
    Stream stream(sandbox, {});
    stream.message();
    login.announceSleep();
    EXPECT_EQ(stream.message(), R"({"t":"helper.locked","why":"sleep"})");
    login.setLocked(true);
    EXPECT_EQ(stream.message(), R"({"t":"helper.locked","why":"lock"})");
    EXPECT_TRUE(stream.hears({}));
    stream.program.closeOutput();
    EXPECT_EQ(stream.program.wait(), 0);
}

TEST(SoundStream, TheReceiverFindsTheMarkersOfEachCodec) {
    Sandbox sandbox;
    for (const char* codec : {"pcm", "aac-eld"}) {
        Stream stream(sandbox, {"--source", "synthetic", "--codec", codec});
        Program receiver = sandbox.startHelper({"audio-receive", "--json", "--via", "wifi"});
        receiver.write(stream.next().encoded());
        EXPECT_EQ(receiver.readLine(), R"({"control":"helper.ready","t":"control"})");
        for (int i = 0; i < 251; ++i) receiver.write(stream.next().encoded());
        receiver.closeInput();
        const Json summary = receiver.readJsonUntil([](const Json& line) { return line["t"] == "summary"; });
        EXPECT_EQ(summary["codec"], codec);
        EXPECT_EQ(summary["packets"], 250);
        EXPECT_EQ(summary["lost"], 0);
        EXPECT_GE(summary["markers"].integer(), 2);
        EXPECT_GT(summary["latencyP50Ms"].number(), 10);
    }
}

TEST(SoundStream, TheReceiverKeepsItsConfigurationOverABadOne) {
    ByteWriter input;
    const ListenPacket silence = ListenAudio{.samples = 480, .silent = true}.packet();
    for (const auto& packet : {silence, ListenConfig().packet(), ListenPacket{3}, ListenPacket::bye("protocol")})
        input.append(packet.encoded());
    const Bytes bytes = input.take();
    EXPECT_EQ(Sandbox().helper({"audio-receive"}, asText(bytes)).output,
              "message=bad CONFIG t=error\nreason=protocol t=bye\ncodec=pcm jitterMs=0.0 late=0 latencyMaxMs=0.0 "
              "latencyP50Ms=0.0 latencyP95Ms=0.0 lost=0 markers=0 packets=0 t=summary targetMs=30.0 underruns=0\n");
}

TEST(SoundStream, PlayersAreHeardWhileTheOutputIsMutedAndWhenTheyMove) {
    Sandbox sandbox;
    const SoundServer server(sandbox);
    server.addOutput("other", "Other");
    server.pactl({"set-default-sink", "speakers"});
    Program first = server.play(440);
    Stream stream(sandbox, {"--mute", "1"});
    EXPECT_EQ(stream.message(), muted(true, false));
    EXPECT_THAT(stream.message(), HasSubstr(R"("source":"system")"));
    EXPECT_TRUE(server.isMuted("speakers"));
    EXPECT_TRUE(stream.hears({440}));
    const Program second = server.play(1030);
    EXPECT_TRUE(stream.hears({440, 1030}));

    server.pactl({"set-default-sink", "other"});
    first.signal(SIGKILL);
    EXPECT_TRUE(stream.hears({1030}));
    stream.program.closeInput();
    EXPECT_EQ(stream.message(), muted(false, false));
    EXPECT_EQ(stream.message(), byeHost);
    EXPECT_EQ(stream.program.wait(), 0);
    EXPECT_FALSE(server.isMuted("speakers"));
}

TEST(SoundStream, AMuteOutlivesAKillOnlyUntilTheNextStreamAndTheUsersOwnStays) {
    Sandbox sandbox;
    const SoundServer server(sandbox);
    Stream killed(sandbox, {});
    killed.message();
    killed.send(R"({"t":"mute","on":true})");
    EXPECT_EQ(killed.message(), muted(true, false));
    ASSERT_TRUE(eventually([&] { return server.isMuted("speakers"); }));
    killed.program.signal(SIGKILL);
    killed.program.wait();
    EXPECT_TRUE(server.isMuted("speakers"));

    // It finds the output as it was before the killed stream.
    Stream next(sandbox, {});
    EXPECT_EQ(Json::parse(next.message()).value()["t"], "helper.ready");
    EXPECT_FALSE(server.isMuted("speakers"));
    next.program.closeInput();
    EXPECT_EQ(next.program.wait(), 0);

    server.pactl({"set-sink-mute", "speakers", "1"});
    Stream polite(sandbox, {"--mute", "1"});
    EXPECT_EQ(polite.message(), muted(true, true));
    polite.program.signal(SIGKILL);
    polite.program.wait();
    Stream after(sandbox, {"--mute", "1"});
    EXPECT_EQ(after.message(), muted(true, true));
    after.message();
    after.send(R"({"t":"mute","on":false})");
    EXPECT_EQ(after.message(), muted(false, true));
    EXPECT_TRUE(server.isMuted("speakers"));

    EXPECT_EQ(sandbox.helper({"audio-mute-restore", "--device", "0", "--muted", "0"}),
              (Result{3, "", "unknown output\n"}));
    EXPECT_EQ(sandbox.helper({"audio-mute-restore", "--device", "speakers", "--muted", "0"}),
              (Result{0, "{\"ok\":true}\n", ""}));
    EXPECT_FALSE(server.isMuted("speakers"));
}

TEST(SoundStream, EndsWithTheServerAndDoesNotStartWithoutOne) {
    Sandbox sandbox;
    SoundServer server(sandbox);
    Stream stream(sandbox, {});
    stream.message();
    server.program().process().stop(0s);
    EXPECT_THAT(stream.message(), HasSubstr(R"({"code":"unavailable","message":"capture stopped: )"));
    EXPECT_EQ(stream.message(), byeUnavailable);
    EXPECT_EQ(stream.program.wait(), 1);

    Stream late(sandbox, {});
    EXPECT_THAT(late.message(), HasSubstr(R"({"code":"unavailable",)"));
    EXPECT_EQ(late.program.wait(), 1);
}

TEST(SoundStream, AnAppIsHeardAloneAndTolviNever) {
    Desktop desktop;
    const SoundServer server(desktop);
    // The player becomes a child of the app.
    const auto inApp = [](const std::string& name) {
        return Words{"sh", "-c", R"("$@" & exec "$0" --class )" + name, Paths::fixture("FixtureApp")};
    };
    Program radio = server.play(440, inApp("radio"));
    radio.readLine();
    Program own = server.play(2570, inApp("tolvi"));
    own.readLine();
    const Program loose = server.play(1030);

    EXPECT_TRUE(Stream(desktop, {}).hears({440, 1030}));
    const auto idOf = [&](const Program& app) {
        const Json running = desktop.helperReply({"running"});
        for (const Json& each : running.items()) {
            if (each["pid"] == app.pid()) return each["bundleId"].string().value();
        }
        return std::string();
    };
    const std::string id = idOf(radio);
    Stream one(desktop, {"--app", id});
    EXPECT_THAT(one.message(), testing::AllOf(HasSubstr(R"("source":"app")"), HasSubstr(R"({"app":")" + id)));
    EXPECT_TRUE(one.hears({440}));

    // An app that plays nothing still runs.
    Program quiet = desktop.start({Paths::fixture("FixtureApp"), "--class", "quiet"});
    quiet.readLine();
    std::string quietId;
    ASSERT_TRUE(eventually([&] { return !(quietId = idOf(quiet)).empty(); }));
    Stream silent(desktop, {"--app", quietId});
    EXPECT_THAT(silent.message(), HasSubstr(R"("source":"app")"));
    EXPECT_TRUE(silent.hears({}));

    Stream none(desktop, {"--app", "absent"});
    EXPECT_EQ(none.message(), R"({"code":"no-app","message":"absent is not running","t":"helper.error"})");
    EXPECT_EQ(none.message(), byeUnavailable);
    EXPECT_EQ(none.program.wait(), 1);
}

} // namespace
} // namespace tolvi::test
