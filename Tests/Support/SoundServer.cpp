#include "Support/SoundServer.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Text.h"

#include <cmath>
#include <numbers>

#include <fmt/core.h>

namespace tolvi::test {
namespace {

constexpr int sampleRate = 48000;

std::string outputArguments(const std::string& name, const std::string& description) {
    // Without `norewinds`, an idle output sleeps for two seconds at a time.
    return fmt::format(R"(sink_name={} rate={} norewinds=1 sink_properties="device.description='{}'")", name,
                       sampleRate, description);
}

/// 16-bit mono.
std::string sine(int hertz, int seconds) {
    std::vector<std::int16_t> second(sampleRate);
    for (int i = 0; i < sampleRate; ++i) {
        second[i] =
            static_cast<std::int16_t>(std::lround(8192 * std::sin(2 * std::numbers::pi * hertz * i / sampleRate)));
    }
    std::string sound;
    while (seconds-- > 0) sound.append(reinterpret_cast<const char*>(second.data()), second.size() * sizeof second[0]);
    return sound;
}

} // namespace

SoundServer::SoundServer(Sandbox& sandbox)
    : sandbox_(sandbox),
      program_(sandbox.serve(
          {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm",
           "--load=module-null-sink " + outputArguments("speakers", "Speakers"),
           "--load=module-native-protocol-unix auth-anonymous=1 socket=" + (sandbox.path() / "run/sound").string()})) {
    if (!eventually([&] { return sandbox.run({"pactl", "info"}).status == 0; })) {
        throw std::runtime_error("the sound server did not start: " + program_.errors());
    }
}

std::string SoundServer::pactl(Words words) const {
    words.insert(words.begin(), "pactl");
    return sandbox_.output(words);
}

std::string SoundServer::addOutput(const std::string& name, const std::string& description) const {
    return pactl({"load-module", "module-null-sink", outputArguments(name, description)});
}

bool SoundServer::isMuted(const std::string& output) const {
    return pactl({"get-sink-mute", output}) == "Mute: yes";
}

Program SoundServer::play(int hertz, Words launcher) const {
    const std::string name = fmt::format("sine-{}.raw", hertz);
    if (!Files::write(sandbox_.path() / name, sine(hertz, 120))) throw std::runtime_error("cannot write " + name);
    launcher.insert(launcher.end(), {"pacat", "--raw", "--format=s16ne", "--rate=48000", "--channels=1", name});
    Program player = sandbox_.start(std::move(launcher));
    if (!eventually([&] { return Text::includes(pactl({"list", "sink-inputs"}), name); })) {
        throw std::runtime_error("the player did not start: " + player.errors());
    }
    return player;
}

} // namespace tolvi::test
