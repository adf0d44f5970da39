#include "Harness/Benchmark.h"
#include "Support/Scenery.h"
#include "Support/StreamClient.h"
#include "TolviBase/System/UnixSocket.h"
#include "TolviBase/Values/Geometry.h"
#include "TolviLinux/LinuxPlatform.h"
#include "TolviPlatform/Pointer.h"
#include "TolviScreen/Input/InputRecord.h"
#include "TolviScreen/Protocol/HostClock.h"

namespace tolvi::bench {
namespace {

constexpr Seconds span = 8s;
constexpr Seconds warmUp = 2s;
const char* const peerName = "`ffmpeg -f x11grab`";

test::Program startPeer(test::Desktop& desktop) {
    return desktop.start({"ffmpeg",
                          "-nostdin",
                          "-v",
                          "error",
                          "-f",
                          "x11grab",
                          "-framerate",
                          "60",
                          "-i",
                          desktop.environment.at("DISPLAY"),
                          "-pix_fmt",
                          "yuv420p",
                          "-c:v",
                          "libx264",
                          "-preset",
                          "ultrafast",
                          "-tune",
                          "zerolatency",
                          "-flush_packets",
                          "1",
                          "-f",
                          "h264",
                          "-"});
}

pid_t serverOf(const test::Desktop& desktop) {
    const auto socket = UnixSocket::connect("/tmp/.X11-unix/X" + desktop.environment.at("DISPLAY").substr(1));
    return UnixSocket::peer(socket.get()).value().pid;
}

/// Gives each frame's milliseconds from capture to here.
Samples follow(test::StreamClient& stream, Seconds time) {
    Samples delays;
    for (const Deadline end(time); !end.hasPassed() && stream.program().hasOutput(end.remaining());) {
        if (stream.nextPacket().type() != ScreenPacketType::frame) continue;
        delays.push_back(HostClock::elapsedUs(stream.frames.back().captureUs, HostClock::nowUs()) / 1000.0);
        stream.frames.clear();
    }
    return delays;
}

void follow(test::Program& peer, Seconds time) {
    Bytes chunk(1 << 16);
    const int output = peer.process().output().get();
    for (const Deadline end(time); !end.hasPassed() && waitReadable(output, end);) readSome(output, chunk);
}

/// In percent of one core.
struct Load {
    double own = 0;
    double server = 0;
};

Load loadOf(pid_t pid, pid_t server, const std::function<void(Seconds)>& pass) {
    pass(warmUp);
    const Seconds ownBefore = processorTime(pid);
    const Seconds serverBefore = processorTime(server);
    pass(span);
    return {100 * (processorTime(pid) - ownBefore) / span, 100 * (processorTime(server) - serverBefore) / span};
}

struct Cost {
    Load moving;
    Load still;
    double megabytes = 0;
};

Cost costOf(pid_t pid, pid_t server, test::Scenery& scenery, const std::function<void(Seconds)>& pass) {
    Cost cost;
    cost.still = loadOf(pid, server, pass);
    scenery.toggleMotion();
    cost.moving = loadOf(pid, server, pass);
    cost.megabytes = residentMegabytes(pid);
    scenery.toggleMotion();
    return cost;
}

const Benchmark screen("screen", [] {
    test::Desktop desktop(1920, 1080);
    test::Scenery scenery(desktop, "text");
    const pid_t server = serverOf(desktop);
    const auto compare = [](const std::string& what, const char* unit, double ours, double peer, double ratio) {
        report({"screen: " + what, unit, ours, peerName, peer, ratio});
    };

    Samples ourStarts;
    Samples peerStarts;
    for (int run = 0; run < 9; ++run) {
        std::optional<test::StreamClient> stream;
        ourStarts.push_back(milliseconds([&] { stream.emplace(desktop, Words{}).nextFrame(); }));
        stream.reset();
        std::optional<test::Program> peer;
        peerStarts.push_back(milliseconds([&] { peer.emplace(startPeer(desktop)).read(1); }));
    }
    compare("first frame", "ms", percentile(ourStarts, 0.5), percentile(peerStarts, 0.5), 0.5);

    test::StreamClient stream(desktop, {});
    Samples delays;
    const Cost ours =
        costOf(stream.program().pid(), server, scenery, [&](Seconds time) { delays = follow(stream, time); });
    stream.finish();
    test::Program peer = startPeer(desktop);
    const Cost theirs = costOf(peer.pid(), server, scenery, [&](Seconds time) { follow(peer, time); });

    report({"screen: 1080p frames, moving", "fps", static_cast<double>(delays.size()) / span.count(), "budget", 58, 1,
            Figure::Goal::atLeast});
    report({"screen: capture to output, p99", "ms", percentile(delays, 0.99), "one frame", 1000.0 / 60});
    compare("CPU, moving", "%", ours.moving.own, theirs.moving.own, 0.75);
    compare("CPU, moving, with the X server's", "%", ours.moving.own + ours.moving.server,
            theirs.moving.own + theirs.moving.server, 0.75);
    compare("CPU, still", "%", ours.still.own, theirs.still.own, 0.05);
    compare("memory", "MB", ours.megabytes, theirs.megabytes, 1);
});

// With pauses, because each crisp frame opens the encoder anew.
const Benchmark endurance("endurance", [] {
    test::Desktop desktop(1920, 1080);
    test::Scenery scenery(desktop, "text");
    test::StreamClient stream(desktop, {});
    const auto peakOver = [&](int cycles) {
        double peak = 0;
        for (; cycles > 0; --cycles) {
            scenery.toggleMotion();
            follow(stream, 9s);
            peak = std::max(peak, residentMegabytes(stream.program().pid()));
            scenery.toggleMotion();
            follow(stream, 1s);
        }
        return peak;
    };
    const double early = peakOver(6);
    report({"screen: memory over five minutes", "MB", peakOver(24), "its first minute", early, 1.05});
});

InputRecord move(int x, int y, const Rect& screen) {
    return {.kind = InputKind::pointer,
            .u = InputRecord::unit((x + 0.5) / screen.width),
            .v = InputRecord::unit((y + 0.5) / screen.height)};
}

const Benchmark input("screen-input", [] {
    test::Desktop desktop(1920, 1080);
    test::Scenery scenery(desktop, "text");
    scenery.toggleMotion();
    setenv("DISPLAY", desktop.environment.at("DISPLAY").c_str(), true);
    const auto platform = makeLinuxPlatform();
    Pointer& pointer = platform->pointer();
    const Rect screen{0, 0, 1920, 1080};

    // From writing the packet to the X server having moved the pointer, while 1080p60 streams.
    test::StreamClient stream(desktop, {});
    Samples delays;
    for (int i = 0; i < 300; ++i) {
        stream.catchUp();
        const int x = 100 + (i % 2) * 700;
        const double start = static_cast<double>(HostClock::nowUs()) / 1000.0;
        stream.send(InputRecord::packet({move(x, 500, screen)}).value());
        while (pointer.position().value_or(Point{}).x != x) {
        }
        delays.push_back(static_cast<double>(HostClock::nowUs()) / 1000.0 - start);
    }
    report(
        {"screen: input packet to X event, p99", "ms", percentile(delays, 0.99), "a quarter frame", 1000.0 / 60 / 4});
    stream.finish();

    // A thousand records a second, paced as a phone sends them, all acted on.
    test::StreamClient log(desktop, {"--input", "log", "--source", "synthetic", "--fps", "5"});
    constexpr int seconds = 5;
    constexpr int perPacket = 10;
    const Seconds begin = Clock::uptime();
    for (int packet = 0; packet < seconds * 1000 / perPacket; ++packet) {
        const std::vector<InputRecord> records(perPacket, move(packet % 1000, 100, screen));
        log.send(InputRecord::packet(records).value());
        log.catchUp();
        const Seconds due = begin + (packet + 1) * 10ms;
        if (due > Clock::uptime()) sleepFor(due - Clock::uptime());
    }
    log.finish();
    const auto acted =
        std::ranges::count_if(log.messages, [](const Json& message) { return message["t"] == "helper.input"; });
    report({"screen: input records acted on, paced", "per s", static_cast<double>(acted) / seconds, "budget", 1000,
            0.99, Figure::Goal::atLeast});
});

} // namespace
} // namespace tolvi::bench
