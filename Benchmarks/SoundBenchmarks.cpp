#include "Harness/Benchmark.h"
#include "Harness/CallCounter.h"
#include "Support/SoundServer.h"
#include "TolviListen/Protocol/ListenAudio.h"
#include "TolviListen/Sound/ListenJitterBuffer.h"

#include <algorithm>
#include <future>

namespace tolvi::bench {
namespace {

ListenPacket nextPacket(test::Program& stream) {
    const PacketHeader header = PacketHeader::read(stream.read(PacketHeader::size)).value();
    return {header.type, header.flags, stream.read(header.length)};
}

struct Minute {
    double packetsPerSecond = 0;
    double lost = 0;
    double percentOfCore = 0;
};

Minute listenForAMinute(test::Program& stream) {
    while (nextPacket(stream).type() != ListenPacketType::config) {
    }
    double packets = 0;
    std::uint32_t lastSeq = 0;
    for (const Deadline end(60s); !end.hasPassed(); ++packets) lastSeq = ListenAudio::parse(nextPacket(stream)).seq;
    return {packets / 60, lastSeq + 1 - packets, processorTime(stream.pid()) / 60s * 100};
}

/// A recorder of the same player's sound in the format that the stream takes it in, read as it comes.
double peerPercentForAMinute(test::Program& peer) {
    for (const Deadline end(60s); !end.hasPassed();) peer.read(3840);
    return processorTime(peer.pid()) / 60s * 100;
}

const Benchmark steady("sound-steady", [] {
    test::Sandbox sandbox;
    const test::SoundServer server(sandbox);
    const test::Program player = server.play(440);
    std::string listing;
    if (!test::eventually([&] { return !(listing = server.pactl({"list", "short", "sink-inputs"})).empty(); })) return;
    test::Program peer =
        sandbox.start({"parec", "--monitor-stream=" + listing.substr(0, listing.find('\t')), "--format=float32le",
                       "--rate=48000", "--channels=2", "--latency-msec=10", "--raw"});
    test::Program pcm = sandbox.startHelper({"audio-stream", "--codec", "pcm"});
    test::Program aac = sandbox.startHelper({"audio-stream", "--codec", "aac-eld"});
    auto peerRun = std::async(std::launch::async, peerPercentForAMinute, std::ref(peer));
    std::pair<std::string, std::future<Minute>> runs[] = {
        {"PCM", std::async(std::launch::async, listenForAMinute, std::ref(pcm))},
        {"AAC-ELD", std::async(std::launch::async, listenForAMinute, std::ref(aac))}};
    const double peerPercent = peerRun.get();
    for (auto& [codec, run] : runs) {
        const Minute minute = run.get();
        report(
            {codec + " capture, packets", "/s", minute.packetsPerSecond, "budget", 100, 0.995, Figure::Goal::atLeast});
        report({codec + " capture, lost in a minute", "packets", minute.lost, "budget", 1, 0});
        report({codec + " capture, processor", "% of a core", minute.percentOfCore, "budget", 5});
        if (codec == "PCM")
            report({"`audio-stream` PCM, processor", "% of a core", minute.percentOfCore, "`parec`", peerPercent});
    }
});

const Benchmark latency("sound-latency", [] {
    constexpr int clicks = 20;
    test::Sandbox sandbox;
    const test::SoundServer server(sandbox);
    // A click every quarter of a second, of which both recorders hear the same ones after a silent start.
    std::string sound(2 * 96000, '\0');
    for (int i = 0; i < clicks + 2; ++i) sound += std::string(8, '\x40') + std::string(24000 - 8, '\0');
    const test::Program player = sandbox.start(
        {"pacat", "--raw", "--format=s16le", "--rate=48000", "--channels=1", sandbox.write("clicks.raw", sound)});
    std::string listing;
    if (!test::eventually([&] { return !(listing = server.pactl({"list", "short", "sink-inputs"})).empty(); })) return;
    test::Program peer = sandbox.start(
        {"parec", "--monitor-stream=" + listing.substr(0, listing.find('\t')), "--rate=48000", "--latency-msec=10"});
    test::Program ours = sandbox.startHelper({"audio-stream"});

    const auto arrivals = [](const std::function<bool()>& readIsLoud) {
        Samples times;
        while (times.size() < clicks) {
            if (!readIsLoud()) continue;
            const double now = Clock::uptime() / 1ms;
            if (times.empty() || now - times.back() > 100) times.push_back(now);
        }
        return times;
    };
    auto peerRun = std::async(std::launch::async, arrivals, [&] { return peer.read(4) != Bytes(4); });
    Samples extra = arrivals([&] {
        const ListenPacket packet = nextPacket(ours);
        return packet.type() == ListenPacketType::audio && !ListenAudio::parse(packet).silent;
    });
    std::ranges::transform(extra, peerRun.get(), extra.begin(), std::minus());
    report({"player to packet, later than `parec`", "ms", percentile(extra, 0.5), "budget", 15});
});

const Benchmark jitter("sound-jitter", [] {
    constexpr std::uint32_t frames = 3000;
    ListenJitterBuffer buffer(ListenJitterBuffer::Tuning::forCarrier("wifi"), 2, 48000, 480);
    std::vector<float> output(2 * 240);
    const auto push = [&](std::uint32_t seq, std::int64_t nowUs) {
        buffer.push(seq, std::uint64_t{seq} * 10000, nowUs, seq % 97 == 0, SoundSamples(960, 0.25F));
    };
    // Half a minute of a stream that loses, repeats, swaps and delays frames, pulled every 5 ms.
    CallCount pulls;
    int played = 0;
    std::int64_t nowUs = 0;
    for (std::uint32_t seq = 0; seq < frames; ++seq) {
        if (seq % 29 == 1) push(seq + 1, nowUs);
        if (seq % 37 != 0 && seq % 29 != 2) push(seq, nowUs + (seq % 13 == 0 ? 30000 : 0));
        if (seq % 41 == 0) push(seq, nowUs);
        if (seq % 43 == 0 && seq > 20) push(seq - 20, nowUs);
        for (int half = 0; half < 2; ++half, nowUs += 5000) {
            const CallCount pull = countCalls([&] { buffer.pull(output, nowUs); });
            pulls.allocations += pull.allocations;
            played += buffer.pulledCaptureUs().has_value();
        }
    }
    const auto stats = buffer.stats();
    if (played < 1000 || stats.lost == 0 || stats.late == 0) throw std::runtime_error("the stream was not played");
    report({"jitter buffer: 6000 pulls", "allocations", static_cast<double>(pulls.allocations), "budget", 0});
});

} // namespace
} // namespace tolvi::bench
