#include "Support/MicrophonePort.h"
#include "Support/OtherUser.h"
#include "Support/SoundServer.h"
#include "TolviBase/Values/Text.h"

#include <cmath>
#include <csignal>
#include <cstring>
#include <numbers>
#include <thread>

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <unistd.h>

namespace tolvi::test {
namespace {

using Samples = std::vector<std::int16_t>;

struct Microphone : testing::Test {
    // The usual port may be anybody's on this machine.
    Microphone() { sandbox.environment["TOLVI_MIC_PORT"] = std::to_string(port); }

    Result install() const {
        return sandbox.run({"/bin/bash", folder / "install-mic-driver.sh", folder.parent_path() / "TolviMic.driver"});
    }
    Result uninstall() const { return sandbox.run({"/bin/bash", folder / "uninstall-mic-driver.sh"}); }

    bool isListed(const std::string& name = "Tolvi Microphone") const {
        return Text::includes(sandbox.run({"pactl", "list", "sources"}).output, "Description: " + name + "\n");
    }

    bool awaitReading(bool reading) const {
        return eventually([&] {
            const auto reply = sender.probe();
            return reply && reply->reading == reading;
        });
    }

    Program record() {
        return sandbox.start({"parec", "--device=io.tolvi.mic.device", "--raw", "--format=s16le", "--rate=48000",
                              "--channels=1", "--latency-msec=20"});
    }

    /// Sends 10 ms of a 1 kHz tone every 10 ms, for as long as it lives.
    std::jthread sendTone() const {
        return std::jthread([this](const std::stop_token& stop) {
            Samples tone(480);
            for (int i = 0; i < 480; ++i)
                tone[i] = static_cast<std::int16_t>(16000 * std::sin(std::numbers::pi * (i + 0.5) / 24));
            for (auto next = std::chrono::steady_clock::now(); !stop.stop_requested(); next += 10ms) {
                std::this_thread::sleep_until(next);
                sender.sendAudio(tone);
            }
        });
    }

    static Samples read(Program& recorder, std::size_t count) {
        Samples samples(count);
        std::memcpy(samples.data(), recorder.read(2 * count).data(), 2 * count);
        return samples;
    }

    std::uint16_t port = freeUdpPort();
    Sandbox sandbox;
    MicrophoneSender sender{port};
    Path folder = Paths::buildFolder() / "Tolvi.app/Contents/Resources/mic-driver";
    Path installed = sandbox.path() / "home/.local/share/tolvi/TolviMic.driver";
    Path autostart = sandbox.path() / "home/.config/autostart/io.tolvi.mic.desktop";
};

TEST_F(Microphone, ARecorderHearsTheToneAndNothingFromBeforeItsStart) {
    const SoundServer sound(sandbox);
    ASSERT_EQ(install(), Result{});
    ASSERT_TRUE(awaitReading(false));
    {
        const std::jthread tone = sendTone();
        Program recorder = record();
        ASSERT_TRUE(awaitReading(true));
        // A loaded machine leaves gaps, so wait for a tenth of a second without one: 100 whole cycles.
        EXPECT_TRUE(eventually([&] {
            const Samples samples = read(recorder, 4801);
            int rises = 0;
            for (std::size_t i = 1; i < samples.size(); ++i) rises += samples[i - 1] < 0 && samples[i] > 0;
            return rises == 100 && std::ranges::count(samples, 0) == 0 && std::ranges::max(samples) == 15965;
        }));
        recorder.process().stop(5s);
        ASSERT_TRUE(awaitReading(false));
    }
    for (int i = 0; i < 4; ++i) sender.sendAudio(Samples(960, 9000));
    ASSERT_TRUE(awaitReading(false));
    Program second = record();
    EXPECT_THAT(read(second, 9600), testing::Each(0));
}

TEST_F(Microphone, ComesBackAtLoginAndAfterAnyRestartUntilUninstalled) {
    sandbox.environment["XDG_DATA_HOME"] = sandbox.path() / "my \"data\" $HOME";
    SoundServer first(sandbox);
    ASSERT_EQ(install(), Result{});
    ASSERT_EQ(install(), Result{});
    EXPECT_TRUE(isListed());
    first.program().process().stop(5s);
    const SoundServer second(sandbox);
    EXPECT_TRUE(eventually([&] { return isListed(); }));

    const Path bundle = Path(sandbox.environment["XDG_DATA_HOME"]) / "tolvi/TolviMic.driver";
    const Path server = bundle / "Contents/MacOS/TolviMicServer";
    sandbox.output({server, "stop"});
    EXPECT_FALSE(isListed());
    Program killed = sandbox.start({server, "run"});
    EXPECT_EQ(killed.readLine(), "ready");
    killed.signal(SIGKILL);
    killed.wait();

    sandbox.environment["LANGUAGE"] = "es_MX:en";
    sandbox.output({"gio", "launch", autostart});
    sandbox.environment.erase("LANGUAGE");
    EXPECT_TRUE(eventually([&] { return isListed("Tolvi Micrófono"); }));
    EXPECT_FALSE(isListed());

    EXPECT_EQ(uninstall(), Result{});
    EXPECT_FALSE(isListed("Tolvi Micrófono"));
    EXPECT_FALSE(Files::exists(bundle) || Files::exists(autostart));
    EXPECT_TRUE(occupyUdpPort(port));
    EXPECT_EQ(uninstall(), Result{});
}

TEST_F(Microphone, BindsItsPortOnceThatIsFree) {
    const SoundServer sound(sandbox);
    FileDescriptor squatter = occupyUdpPort(port);
    ASSERT_TRUE(squatter);
    ASSERT_EQ(install(), Result{});
    EXPECT_TRUE(Files::exists(installed));
    squatter.close();
    EXPECT_TRUE(awaitReading(false));
}

TEST_F(Microphone, SaysThatAnotherUserHoldsItsPortAndTakesItOnceFree) {
    ASSERT_TRUE(OtherUser::isPossible()) << "acting as another user takes root: run the tests as root, as CI does";
    const SoundServer sound(sandbox);
    Program holder = OtherUser::holdUdpPort(sandbox, port);
    ASSERT_EQ(install(), Result{});
    const Path log = sandbox.path() / "run/tolvi/mic-server.log";
    const std::string held = fmt::format("Tolvi Microphone: UDP port {} of 127.0.0.1 is held by user {}, not by this "
                                         "one, who would hear the phone's microphone.",
                                         port, OtherUser::id);
    EXPECT_TRUE(eventually([&] { return Text::includes(Files::read(log).value_or(""), held); }));
    EXPECT_FALSE(sender.probe()) << "the other user's socket does not answer";

    holder.signal(SIGKILL);
    holder.wait();
    EXPECT_TRUE(awaitReading(false));
    const std::string told = Files::read(log).value_or("");
    EXPECT_EQ(Text::split(told, '\n').size(), 3U) << "said once, and once taken: " << told;
    EXPECT_TRUE(Text::includes(told, fmt::format("UDP port {} of 127.0.0.1 is ours again.\n", port))) << told;
    EXPECT_EQ(uninstall(), Result{});
}

TEST_F(Microphone, ItsPrivateFolderIsNotDeniedByAnotherUsersFolderOfTheSameName) {
    ASSERT_TRUE(OtherUser::isPossible()) << "acting as another user takes root: run the tests as root, as CI does";
    const SoundServer sound(sandbox);
    // Without a runtime folder, the private folder lies in a folder that every user may write, as /tmp.
    const Path shared = sandbox.path() / "shared";
    std::filesystem::create_directory(shared);
    std::filesystem::permissions(shared, std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    std::filesystem::permissions(sandbox.path(), std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    sandbox.environment.erase("XDG_RUNTIME_DIR");
    sandbox.environment["TMPDIR"] = shared;
    const Path first = shared / fmt::format("tolvi-{}", geteuid());
    sandbox.output(OtherUser::running({"mkdir", "-m", "0700", first}));

    const Result installed = install();
    ASSERT_EQ(installed.status, 0) << installed.errors;
    const Path chosen = Path(first).concat(".1");
    EXPECT_EQ(installed.errors,
              fmt::format("Tolvi: {} is not this user's; using {} instead\n", first.native(), chosen.native()));
    EXPECT_TRUE(Files::isPrivateFolder(chosen));
    EXPECT_TRUE(awaitReading(false));
    // Its stop finds it in the same folder.
    EXPECT_EQ(uninstall(), Result{});
    EXPECT_TRUE(occupyUdpPort(port));
}

TEST_F(Microphone, IsNotInstalledWithoutASoundServer) {
    EXPECT_EQ(install(), (Result{1, "", "no sound server is running\n"}));
    EXPECT_FALSE(Files::exists(installed) || Files::exists(autostart));
}

} // namespace
} // namespace tolvi::test
