#include "TolviHelper/Sound/ListenLoopbackReceiver.h"

#include "TolviBase/Values/Text.h"
#include "TolviCore/Output.h"
#include "TolviHelper/Sound/ListenInput.h"
#include "TolviListen/Sound/ListenTone.h"

#include <algorithm>
#include <cmath>

namespace tolvi {
namespace {

constexpr std::size_t pullSamples = 240;
constexpr std::uint64_t pullUs = 5000;
constexpr std::uint64_t minMarkerDistanceUs = 100'000;
/// Between the peaks of the tone and of the marker.
constexpr float markerThreshold = 0.5F;

double tenths(double value) {
    return std::round(value * 10) / 10;
}

std::string plainText(const Json& value) {
    const std::string text = value.string().value_or(value.text());
    const bool isWholeFloat =
        value.number() && !value.integer() && !value.unsignedInteger() && text.find_first_of(".e") == text.npos;
    return isWholeFloat ? text + ".0" : text;
}

} // namespace

void ListenLoopbackReceiver::run() {
    nextPullUs_ = Clock::continuousUs();
    Timer timer(queue_);
    timer.repeat(0s, 1ms, [this] { tick(); });
    readListenPackets([this](const std::vector<ListenPacket>& packets) {
        const std::uint64_t receivedUs = Clock::continuousUs();
        queue_.sync([&] {
            for (const ListenPacket& packet : packets) handle(packet, receivedUs);
        });
    });
    queue_.stop();
    summary();
}

void ListenLoopbackReceiver::handle(const ListenPacket& packet, std::uint64_t receivedUs) {
    const auto field = [&](std::string_view key) {
        return packet.object().value_or(nullptr)[key].string().value_or("");
    };
    const auto type = packet.type();
    if (type == ListenPacketType::config) configure(packet);
    if (type == ListenPacketType::audio && player_) receive(*player_, packet, receivedUs);
    if (type == ListenPacketType::bye) line(Json::object({{"t", "bye"}, {"reason", field("reason")}}));
    if (type == ListenPacketType::control && field("t").starts_with("helper.")) {
        line(Json::object({{"t", "control"}, {"control", field("t")}}));
    }
}

void ListenLoopbackReceiver::configure(const ListenPacket& packet) try {
    const ListenConfig config = ListenConfig::parse(packet.payload);
    const auto tuning = ListenJitterBuffer::Tuning::forCarrier(options_.via);
    player_ = Player{config, {codecs_, config}, {tuning, config.channels, config.sampleRate, config.frameSamples}};
    pullBuffer_.resize(pullSamples * config.channels);
} catch (const std::runtime_error&) {
    line(Json::object({{"t", "error"}, {"message", "bad CONFIG"}}));
}

void ListenLoopbackReceiver::receive(Player& player, const ListenPacket& packet, std::uint64_t receivedUs) try {
    const ListenAudio audio = ListenAudio::parse(packet);
    ++packets_;
    if (audio.seq % ListenTone::markerEvery == 0) markers_.push_back({audio.seq, audio.captureUs, receivedUs});
    if (audio.discontinuity) player.decoder.reset();
    SoundSamples samples = player.decoder.decode(audio);
    const auto awaited = std::ranges::find_if(markers_, [](const Marker& marker) { return !marker.decodedUs; });
    if (awaited != markers_.end() && ListenTone::findMarker(samples, player.config.channels, markerThreshold)) {
        awaited->decodedUs = Clock::continuousUs();
    }
    player.jitter.push(audio.seq, audio.captureUs, static_cast<std::int64_t>(receivedUs), audio.discontinuity,
                       std::move(samples));
} catch (const std::runtime_error&) {
    // A damaged record is a lost one.
}

void ListenLoopbackReceiver::tick() {
    for (const std::uint64_t nowUs = Clock::continuousUs(); nextPullUs_ <= nowUs; nextPullUs_ += pullUs) {
        if (!player_) continue;
        player_->jitter.pull(pullBuffer_, static_cast<std::int64_t>(nowUs));
        if (const auto position = ListenTone::findMarker(pullBuffer_, player_->config.channels, markerThreshold)) {
            // A device would sound this block after the one that it is playing.
            measure(nowUs + pullUs + *position * 1'000'000 / ListenProtocol::sampleRate);
        }
    }
}

void ListenLoopbackReceiver::measure(std::uint64_t playedUs) {
    if (lastPlayedMarkerUs_ + minMarkerDistanceUs >= playedUs) return;
    lastPlayedMarkerUs_ = playedUs;
    const auto found =
        std::ranges::find_if(markers_, [](const Marker& marker) { return marker.decodedUs.has_value(); });
    if (found == markers_.end()) return;
    const Marker played = *found;
    markers_.erase(found);
    std::erase_if(markers_,
                  [&](const Marker& marker) { return ListenJitterBuffer::distance(played.seq, marker.seq) < 0; });

    // A sender with another clock can claim a time in the future.
    latencies_.push_back((static_cast<double>(playedUs) - static_cast<double>(played.captureUs)) / 1000);
    line(Json::object({{"t", "marker"},
                       {"seq", played.seq},
                       {"captureUs", played.captureUs},
                       {"receivedUs", played.receivedUs},
                       {"decodedUs", played.decodedUs},
                       {"playedUs", playedUs},
                       {"latencyMs", tenths(latencies_.back())}}));
}

void ListenLoopbackReceiver::summary() const {
    const auto latency = [this](double fraction) {
        return tenths(ListenJitterBuffer::percentile(latencies_, fraction));
    };
    Json event = Json::object({{"t", "summary"},
                               {"packets", packets_},
                               {"codec", player_ ? ListenCodecs::name(player_->config.codec) : "none"},
                               {"markers", latencies_.size()},
                               {"latencyP50Ms", latency(0.5)},
                               {"latencyP95Ms", latency(0.95)},
                               {"latencyMaxMs", latency(1)}});
    if (player_) {
        const auto stats = player_->jitter.stats();
        event.set("lost", stats.lost).set("late", stats.late).set("underruns", stats.underruns);
        event.set("targetMs", tenths(stats.targetMs)).set("jitterMs", tenths(stats.jitterMs));
    }
    line(event);
}

void ListenLoopbackReceiver::line(const Json& event) const {
    if (options_.json) return Output::print(event);
    Words pairs;
    for (const auto& [key, value] : *event.fields()) pairs.push_back(key + '=' + plainText(value));
    // With no reader left there is nobody to tell.
    static_cast<void>(writeLine(standardOutput, Text::joined(pairs, " ")));
}

} // namespace tolvi
