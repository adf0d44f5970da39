#include "Harness/Benchmark.h"
#include "Support/Scenery.h"
#include "Support/StreamClient.h"
#include "TolviBase/System/UnixSocket.h"
#include "TolviBase/Values/Geometry.h"
#include "TolviCamera/AnnexB.h"
#include "TolviLinux/Codecs/RateControl.h"
#include "TolviLinux/LinuxPlatform.h"
#include "TolviPlatform/Pointer.h"
#include "TolviScreen/Input/InputRecord.h"
#include "TolviScreen/Protocol/HostClock.h"
#include "TolviScreen/Protocol/VideoFrame.h"
#include "TolviScreen/Video/EncoderSettings.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <time.h>

namespace tolvi::bench {
namespace {

constexpr Seconds span = 8s;
constexpr Seconds warmUp = 2s;
const char* const peerName = "`ffmpeg -f x11grab`";

/// The peer does what we do: the whole screen at 60 frames a second into H.264 of the same preset and tuning, written
/// out as it comes, and encoded as our encoder does: CABAC and the 8x8 transform of the High profile, the same keyframe
/// interval, the stream's constant quality under the buffer of its starting rate, in four slice threads.
Words peerWords(const test::Desktop& desktop, const char* format) {
    const EncoderSettings settings =
        EncoderSettings::make(VideoCodec::h264, {1920, 1080}, 60, EncoderSettings::Carrier::usb, std::nullopt);
    const RateControl control = RateControl::of(settings.rate(), static_cast<int>(settings.fps), false);
    const std::string encoding =
        fmt::format("cabac=1:8x8dct=1:keyint={}:crf={}:vbv-maxrate={}:vbv-bufsize={}",
                    settings.maxKeyframeIntervalFrames(), control.quality, control.refillKbps, control.bufferKbits);
    return {"ffmpeg",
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
            "-threads",
            "4",
            "-x264-params",
            encoding,
            "-flush_packets",
            "1",
            "-avioflags",
            "direct",
            "-f",
            format,
            "-"};
}

test::Program startPeer(test::Desktop& desktop) {
    return desktop.start(peerWords(desktop, "h264"));
}

/// A line for each frame, after a few lines of heading.
test::Program startCountedPeer(test::Desktop& desktop) {
    return desktop.start(peerWords(desktop, "framecrc"));
}

void awaitPeerFrame(test::Program& peer) {
    while (peer.readLine().starts_with('#')) {
    }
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
            theirs.moving.own + theirs.moving.server, 0.5);
    compare("CPU, still", "%", ours.still.own, theirs.still.own, 0.05);
    compare("memory", "MB", ours.megabytes, theirs.megabytes, 1);
});

/// A frame in a hundred is what counting over a span can be off by at its ends.
constexpr double fpsBound = 0.99;

/// A stream that ends leaves the X server work to do, which a start just after would wait for: over 1000 windows some
/// 30 ms, most of it putting the window that the stream composed back on the screen. Each start is timed on a desktop
/// at rest.
constexpr Seconds restBeforeStart = 500ms;

/// The first frame's milliseconds (median of three), the frames of a moving scene in one second, and the processor
/// time that they took, the X server's with it, in percent of a core.
struct Throughput {
    double firstMs = 0;
    double fps = 0;
    double percent = 0;

    /// In milliseconds of processor time.
    double perFrame() const { return percent * 10 / fps; }
};

/// What the process and the X server used while `pass` ran, in percent of a core.
double percentWithServer(pid_t pid, pid_t server, Seconds time, const std::function<void()>& pass) {
    const Seconds before = processorTime(pid) + processorTime(server);
    pass();
    return 100 * (processorTime(pid) + processorTime(server) - before) / time;
}

Throughput ourThroughput(test::Desktop& desktop, test::Scenery& scenery, const Words& options) {
    Samples starts;
    for (int run = 0; run < 3; ++run) {
        sleepFor(restBeforeStart);
        std::optional<test::StreamClient> stream;
        starts.push_back(milliseconds([&] { stream.emplace(desktop, options).nextFrame(); }));
    }
    test::StreamClient stream(desktop, options);
    scenery.toggleMotion();
    follow(stream, warmUp);
    double frames = 0;
    const double percent = percentWithServer(stream.program().pid(), serverOf(desktop), span,
                                             [&] { frames = static_cast<double>(follow(stream, span).size()); });
    scenery.toggleMotion();
    stream.finish();
    return {percentile(starts, 0.5), frames / span.count(), percent};
}

Throughput peerThroughput(test::Desktop& desktop, test::Scenery& scenery) {
    Samples starts;
    for (int run = 0; run < 3; ++run) {
        sleepFor(restBeforeStart);
        std::optional<test::Program> peer;
        starts.push_back(milliseconds([&] { awaitPeerFrame(peer.emplace(startCountedPeer(desktop))); }));
    }
    test::Program peer = startCountedPeer(desktop);
    awaitPeerFrame(peer);
    scenery.toggleMotion();
    int frames = 0;
    const auto count = [&](Seconds time, int& counted) {
        for (const Deadline end(time); !end.hasPassed() && peer.hasOutput(end.remaining());) {
            if (!peer.readLine().starts_with('#')) ++counted;
        }
    };
    int ignored = 0;
    count(warmUp, ignored);
    const double percent = percentWithServer(peer.pid(), serverOf(desktop), span, [&] { count(span, frames); });
    scenery.toggleMotion();
    return {percentile(starts, 0.5), frames / span.count(), percent};
}

void reportStartLoads(test::Desktop& desktop, test::Scenery& scenery, const Words& options, const std::string& where);

// The same moving scene over more and more other windows, and on larger and larger screens, streamed at its own size.
const Benchmark scale("screen-scale", [] {
    const Words options{"--width", "1920", "--height", "1080", "--max-long-side", "1920"};
    for (const int others : {0, 20, 200}) {
        test::Desktop desktop(1920, 1080);
        test::Scenery scenery(desktop, "text", others);
        const Throughput ours = ourThroughput(desktop, scenery, options);
        const Throughput theirs = peerThroughput(desktop, scenery);
        const std::string where = "1080p60 with " + std::to_string(others) + " other windows";
        report(
            {"screen: " + where + ", moving", "fps", ours.fps, peerName, theirs.fps, fpsBound, Figure::Goal::atLeast});
        report({"screen: " + where + ", first frame", "ms", ours.firstMs, peerName, theirs.firstMs, 1});
        // What the frames cost the server over any desktop, beside what the windows add over 1000 of them.
        if (others == 0) reportStartLoads(desktop, scenery, options, where);
    }
    for (const auto& [width, height] : {std::pair{1280, 720}, {1920, 1080}, {2560, 1440}, {3840, 2160}}) {
        test::Desktop desktop(width, height);
        test::Scenery scenery(desktop, "text");
        const std::string side = std::to_string(std::max(width, height));
        const Throughput ours = ourThroughput(
            desktop, scenery,
            {"--width", std::to_string(width), "--height", std::to_string(height), "--max-long-side", side});
        const Throughput theirs = peerThroughput(desktop, scenery);
        const std::string where = "screen: " + std::to_string(height) + "p at its own size, ";
        report({where + "moving", "fps", ours.fps, peerName, theirs.fps, fpsBound, Figure::Goal::atLeast});
        // Where both keep up, the work of a second compares; where the peer falls behind, that of a frame.
        if (height == 1440) report({where + "CPU with the X server's", "%", ours.percent, peerName, theirs.percent, 1});
        if (height == 2160) {
            report(
                {where + "CPU with the X server's, a frame", "ms", ours.perFrame(), peerName, theirs.perFrame(), 0.6});
        }
    }
});

/// The X server's processor time over the first `time` of a capture that `start` begins, on a desktop at rest, in
/// percent of one core. `pass` reads what the capture writes for as long as it is given.
double serverStartLoad(pid_t server, Seconds time, const std::function<void()>& start,
                       const std::function<void(Seconds)>& pass) {
    sleepFor(restBeforeStart);
    const Seconds begin = Clock::uptime();
    const Seconds before = processorTime(server);
    start();
    pass(time - (Clock::uptime() - begin));
    return 100 * (processorTime(server) - before) / time;
}

/// The X server's share over the first 10 s of a stream and of the peer, on the still scene and then on the moving one.
void reportStartLoads(test::Desktop& desktop, test::Scenery& scenery, const Words& options, const std::string& where) {
    constexpr Seconds startSpan = 10s;
    const pid_t server = serverOf(desktop);
    for (const char* const scene : {"still", "moving"}) {
        std::optional<test::StreamClient> stream;
        const double ourLoad = serverStartLoad(
            server, startSpan, [&] { stream.emplace(desktop, options).nextFrame(); },
            [&](Seconds time) { follow(*stream, time); });
        stream->finish();
        std::optional<test::Program> peer;
        const double peerLoad = serverStartLoad(
            server, startSpan, [&] { awaitPeerFrame(peer.emplace(startCountedPeer(desktop))); },
            [&](Seconds time) { follow(*peer, time); });
        peer.reset();
        report({"screen: " + where + ", X server's CPU over the first 10 s, " + scene, "%", ourLoad, peerName, peerLoad,
                1});
        scenery.toggleMotion();
    }
}

// A thousand windows that the window manager frames, some 78,000 X windows, under the scene. The X server's work is
// measured on the still scene, where it is the capture's alone, and on the moving one, where it is also the drawing.
const Benchmark many("screen-many", [] {
    const Words options{"--width", "1920", "--height", "1080", "--max-long-side", "1920"};
    test::Desktop desktop(1920, 1080);
    test::Scenery scenery(desktop, "text", 1000);
    const Throughput ours = ourThroughput(desktop, scenery, options);
    const Throughput theirs = peerThroughput(desktop, scenery);
    const std::string where = "1080p60 with 1000 other windows";
    report({"screen: " + where + ", moving", "fps", ours.fps, peerName, theirs.fps, fpsBound, Figure::Goal::atLeast});
    report({"screen: " + where + ", first frame", "ms", ours.firstMs, peerName, theirs.firstMs, 0.5});
    reportStartLoads(desktop, scenery, options, where);
});

// Ten thousand windows that bypass the window manager, as menus and tooltips do, over the scene, where most of them
// show.
const Benchmark unmanaged("screen-unmanaged", [] {
    const Words options{"--width", "1920", "--height", "1080", "--max-long-side", "1920"};
    test::Desktop desktop(1920, 1080);
    test::Scenery scenery(desktop, "text", 10'000, test::Scenery::Others::unmanaged);
    Samples starts;
    for (int run = 0; run < 3; ++run) {
        sleepFor(restBeforeStart);
        std::optional<test::StreamClient> stream;
        starts.push_back(milliseconds([&] { stream.emplace(desktop, options).nextFrame(); }));
    }
    report({"screen: 1080p60 under 10,000 windows that bypass the window manager, first frame", "ms",
            percentile(starts, 0.5), "budget", 500, 1});
});

// The clock scene's band: the microseconds of the monotonic clock when it was drawn, one square for each bit.
constexpr int stampBits = 40;
constexpr int stampSide = 24;

std::uint64_t monotonicUs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000;
}

/// Decodes every picture that it is given and reads how long ago its band was drawn.
class ClockReader {
public:
    explicit ClockReader(VideoCodecs& codecs) : codecs_(codecs) {}

    /// Pictures before the measure starts are decoded too, for those after them.
    void read(const std::vector<Bytes>& parameterSets, const NalUnitViews& units, bool isMeasured) {
        if (!decoder_) {
            auto opened = codecs_.openDecoder(VideoCodec::h264, parameterSets);
            auto* made = std::get_if<std::unique_ptr<VideoDecoder>>(&opened);
            if (!made) throw std::runtime_error("no decoder");
            decoder_ = std::move(*made);
        }
        const auto result = decoder_->decode(units);
        const auto* picture = std::get_if<YuvView>(&result);
        const auto age = picture ? ageOf(*picture) : std::nullopt;
        if (isMeasured) age ? ages.push_back(*age) : static_cast<void>(++unread);
    }

    Samples ages; ///< In milliseconds.
    int unread = 0;

private:
    static std::optional<double> ageOf(const YuvView& picture) {
        std::uint64_t drawn = 0;
        for (int bit = 0; bit < stampBits; ++bit) {
            if (picture.luma.row(stampSide / 2)[bit * stampSide + stampSide / 2] > 128)
                drawn |= std::uint64_t{1} << bit;
        }
        const std::uint64_t elapsed = (monotonicUs() - drawn) & ((std::uint64_t{1} << stampBits) - 1);

        if (elapsed > 1'000'000) return std::nullopt;
        return static_cast<double>(elapsed) / 1000;
    }

    VideoCodecs& codecs_;
    std::unique_ptr<VideoDecoder> decoder_;
};

/// Cuts the peer's stream into pictures. It writes each picture at once, so a picture is whole when as many slices of
/// it have come as there were in the first, and nothing more waits in the pipe.
class PictureCutter {
public:
    /// Gives each picture that is whole with the parameter sets seen so far.
    void take(ByteView bytes, const std::function<void(const std::vector<Bytes>&, const NalUnitViews&)>& whole,
              bool isDrained) {
        buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
        const NalUnitViews units = AnnexB::nalUnits(buffer_);
        std::size_t consumed = 0;
        NalUnitViews picture;
        for (std::size_t i = 0; i < units.size(); ++i) {
            const ByteView unit = units[i];
            const std::uint8_t type = AnnexB::type(unit);
            const bool isLast = i + 1 == units.size();
            if (isLast && !isDrained) break;
            if (type == 7 || type == 8) {
                if (isLast) break;
                (type == 7 ? sps_ : pps_) = toBytes(unit);
                consumed = static_cast<std::size_t>(unit.data() + unit.size() - buffer_.data());
                continue;
            }
            if (type != 1 && type != 5) continue;
            const bool starts = unit.size() > 1 && (unit[1] & 0x80) != 0;
            // Only the first picture waits for the next to say that it is whole.
            if (starts && !picture.empty()) {
                slices_ = static_cast<int>(picture.size());
                whole({sps_, pps_}, picture);
                consumed = static_cast<std::size_t>(picture.back().data() + picture.back().size() - buffer_.data());
                picture.clear();
            }
            picture.push_back(unit);
            if (slices_ != 0 && static_cast<int>(picture.size()) == slices_) {
                whole({sps_, pps_}, picture);
                picture.clear();
                consumed = static_cast<std::size_t>(unit.data() + unit.size() - buffer_.data());
            }
        }
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(consumed));
    }

private:
    Bytes buffer_;
    Bytes sps_;
    Bytes pps_;
    int slices_ = 0;
};

void readOurClock(test::Desktop& desktop, ClockReader& reader, Seconds time) {
    test::StreamClient stream(desktop, {"--width", "1920", "--height", "1080", "--max-long-side", "1920"});
    for (const Deadline end(warmUp + time); !end.hasPassed() && stream.program().hasOutput(end.remaining());) {
        if (stream.nextPacket().type() != ScreenPacketType::frame) continue;
        reader.read(stream.configs.back().parameterSets, NALUnits::split(stream.frames.back().data).value(),
                    end.remaining() < time);
        stream.frames.clear();
    }
    stream.finish();
}

void readPeerClock(test::Desktop& desktop, ClockReader& reader, Seconds time) {
    test::Program peer = startPeer(desktop);
    PictureCutter cutter;
    Bytes chunk(1 << 20);
    const int output = peer.process().output().get();
    // Room for the largest picture, which then comes in one write.
    fcntl(output, F_SETPIPE_SZ, 1 << 20);
    for (const Deadline end(warmUp + time); !end.hasPassed() && waitReadable(output, end);) {
        const std::size_t count = readSome(output, chunk);
        const bool isMeasured = end.remaining() < time;
        cutter.take(
            {chunk.data(), count},
            [&](const std::vector<Bytes>& sets, const NalUnitViews& units) { reader.read(sets, units, isMeasured); },
            !waitReadable(output, Deadline(0s)));
    }
}

// From the moment a time is drawn to the moment its picture is decoded, for every picture of the clock scene. Both
// sides take turns, so that the machine's other work falls on both alike. Each turn starts its stream afresh, at a
// phase of its own against the scene's steps, which moves a turn's figures by milliseconds: there are eight.
const Benchmark latency("screen-latency", [] {
    constexpr int turns = 8;
    test::Desktop desktop(1920, 1080);
    test::Scenery scenery(desktop, "clock");
    setenv("DISPLAY", desktop.environment.at("DISPLAY").c_str(), true);
    const auto platform = makeLinuxPlatform();
    ClockReader ours(platform->videoCodecs());
    ClockReader theirs(platform->videoCodecs());
    scenery.toggleMotion();
    for (int turn = 0; turn < turns; ++turn) {
        readOurClock(desktop, ours, span / turns);
        readPeerClock(desktop, theirs, span / turns);
    }
    scenery.toggleMotion();

    report({"screen: drawn to decoded, p99, 1080p60", "ms", percentile(ours.ages, 0.99), peerName,
            percentile(theirs.ages, 0.99), 1});
    report({"screen: drawn to decoded, median, 1080p60", "ms", percentile(ours.ages, 0.5), peerName,
            percentile(theirs.ages, 0.5), 1});
    report({"screen: drawn to decoded, pictures unread", "frames", static_cast<double>(ours.unread), peerName,
            static_cast<double>(theirs.unread), 1});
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

    // From writing the packet to the X server having moved the pointer, while 1080p60 streams. No faster than the
    // phone's rate limit, 1000 records a second, beyond which a record is dropped once the first 240 are spent.
    test::StreamClient stream(desktop, {});
    Samples delays;
    const Seconds paced = Clock::uptime();
    for (int i = 0; i < 300; ++i) {
        const Seconds due = paced + i * 1ms;
        if (due > Clock::uptime()) sleepFor(due - Clock::uptime());
        stream.catchUp();
        const int x = 100 + (i % 2) * 700;
        const double start = static_cast<double>(HostClock::nowUs()) / 1000.0;
        stream.send(InputRecord::packet({move(x, 500, screen)}).value());
        for (const Deadline deadline(test::patience); pointer.position().value_or(Point{}).x != x;) {
            if (deadline.hasPassed()) {
                throw std::runtime_error(
                    fmt::format("move {}: the pointer stayed at {}", i, pointer.position().value_or(Point{}).x));
            }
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
