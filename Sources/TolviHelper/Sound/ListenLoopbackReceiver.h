#pragma once

#include "TolviBase/System/SerialQueue.h"
#include "TolviListen/Sound/ListenCoders.h"
#include "TolviListen/Sound/ListenJitterBuffer.h"
#include "TolviListen/Sound/ListenOptions.h"

namespace tolvi {

/// The `audio-receive` verb: it stands in for the phone, plays a stream to nowhere in real time, and measures how long
/// the test tone's markers took.
class ListenLoopbackReceiver {
public:
    ListenLoopbackReceiver(ListenReceiveOptions options, SoundCodecs& codecs)
        : options_(std::move(options)), codecs_(codecs) {}

    void run();

private:
    struct Marker {
        std::uint32_t seq = 0;
        std::uint64_t captureUs = 0;
        std::uint64_t receivedUs = 0;
        std::optional<std::uint64_t> decodedUs; ///< Once its burst has come out of the decoder.
    };
    struct Player {
        ListenConfig config;
        ListenDecoder decoder;
        ListenJitterBuffer jitter;
    };

    void handle(const ListenPacket& packet, std::uint64_t receivedUs);
    void configure(const ListenPacket& packet);
    void receive(Player& player, const ListenPacket& packet, std::uint64_t receivedUs);
    void tick();
    void measure(std::uint64_t playedUs);
    void summary() const;
    void line(const Json& event) const;

    ListenReceiveOptions options_;
    SoundCodecs& codecs_;
    std::optional<Player> player_;
    std::int64_t packets_ = 0;
    std::deque<Marker> markers_;
    std::uint64_t lastPlayedMarkerUs_ = 0;
    std::vector<double> latencies_;
    SoundSamples pullBuffer_;
    std::uint64_t nextPullUs_ = 0;
    SerialQueue queue_{"io.tolvi.listen.receive"};
};

} // namespace tolvi
