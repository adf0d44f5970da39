// Muting an output silences its monitor, but not the monitors of the streams that play to it. So each playing stream
// gets a tap of its own, and the taps are mixed here. That is also what lets one app be heard alone.

#include "TolviBase/Values/Numbers.h"
#include "TolviLinux/Sound/Pulse/PulseConnection.h"
#include "TolviLinux/Sound/Pulse/SoundMixer.h"
#include "TolviLinux/Sound/SoundModules.h"

#include <algorithm>
#include <thread>

namespace tolvi {
namespace {

constexpr pa_sample_spec format{PA_SAMPLE_FLOAT32NE, SoundCapture::sampleRate, SoundCapture::channels};
constexpr int maxEventsAtOnce = 256;

/// Records one playing stream into the mixer. The server ends it when that stream ends or moves to another output.
class Tap {
public:
    Tap(pa_context* context, std::uint32_t player, SoundMixer& mixer)
        : player_(player), mixer_(mixer), stream_(pa_stream_new(context, "Tolvi Listen", &format, nullptr)) {
        if (!stream_) return;
        const pa_buffer_attr buffering{.maxlength = UINT32_MAX,
                                       .fragsize =
                                           static_cast<std::uint32_t>(pa_usec_to_bytes(SoundMixer::blockUs, &format))};
        const int flags = PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE | PA_STREAM_DONT_INHIBIT_AUTO_SUSPEND;
        pa_stream_set_read_callback(
            stream_, [](pa_stream*, std::size_t bytes, void* tap) { static_cast<Tap*>(tap)->read(bytes); }, this);
        // Without its player, a tap would record the microphone.
        if (pa_stream_set_monitor_stream(stream_, player) < 0) return;
        pa_stream_connect_record(stream_, nullptr, &buffering, static_cast<pa_stream_flags_t>(flags));
    }
    Tap(const Tap&) = delete;
    Tap& operator=(const Tap&) = delete;

    ~Tap() {
        mixer_.pause(player_);
        if (!stream_) return;
        pa_stream_set_read_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
    }

    bool isAlive() const { return stream_ && PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)); }

private:
    /// Takes what the server said has come, and no more, so that no call asks whether anything is left.
    void read(std::size_t readable) {
        const void* data = nullptr;
        for (std::size_t bytes = 0; readable > 0 && pa_stream_peek(stream_, &data, &bytes) == 0 && bytes > 0;
             pa_stream_drop(stream_)) {
            if (data)
                mixer_.add(player_, {static_cast<const float*>(data), bytes / sizeof(float)}, Clock::continuousUs());
            readable -= std::min(readable, bytes);
        }
    }

    std::uint32_t player_;
    SoundMixer& mixer_;
    pa_stream* stream_;
};

class PulseCapture {
public:
    explicit PulseCapture(SoundCapture::Listener listener) : listener_(std::move(listener)) {
        const auto onChange = [](pa_context*, pa_subscription_event_type_t, std::uint32_t, void* flag) {
            *static_cast<bool*>(flag) = true;
        };
        pa_context_set_subscribe_callback(server_.context(), onChange, &hasChanged_);
        if (!server_.isReady() || !server_.await(pa_context_subscribe(
                                      server_.context(), PA_SUBSCRIPTION_MASK_SINK_INPUT, nullptr, nullptr))) {
            throw SoundCapture::Error(pa_strerror(server_.error()), server_.error() == PA_ERR_ACCESS);
        }
        thread_ = std::jthread([this](const std::stop_token& stop) { run(stop); });
    }

private:
    struct Player {
        Pid pid = 0;
        bool isPaused = false;
    };
    using Players = std::map<std::uint32_t, Player>;

    void run(const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            if (std::exchange(hasChanged_, false)) updateTaps();
            const std::uint64_t idleUs = hasChanged_ ? 0 : saturatingSubtract(mixer_.wakeUs(), Clock::continuousUs());
            const Seconds idle = std::chrono::microseconds(idleUs);
            // All that has arrived is read first, so that a delay of ours does not look like a player's pause.
            for (int i = 0; i < maxEventsAtOnce && server_.dispatch(i == 0 ? idle : 0s);) ++i;
            if (!server_.isReady()) return listener_.onStopped(pa_strerror(server_.error()));
            while (const auto block = mixer_.next(Clock::continuousUs()))
                listener_.onSound(block->samples, block->timeUs);
        }
    }

    static void collectPlayer(pa_context*, const pa_sink_input_info* stream, int, void* players) {
        // A stream with no client is the server's own, which passes on sound that is tapped already.
        if (!stream || stream->client == PA_INVALID_INDEX) return;
        const char* pid = pa_proplist_gets(stream->proplist, PA_PROP_APPLICATION_PROCESS_ID);
        (*static_cast<Players*>(players))[stream->index] = {parseDigits<Pid>(pid ? pid : "").value_or(0),
                                                            stream->corked != 0};
    }

    void updateTaps() {
        Players players;
        if (!server_.await(pa_context_get_sink_input_info_list(server_.context(), collectPlayer, &players))) return;
        std::erase_if(taps_, [&](const auto& tap) { return !players.contains(tap.first) || !tap.second.isAlive(); });
        for (const auto& [index, player] : players) {
            if (player.isPaused) {
                mixer_.pause(index);
            } else if (!taps_.contains(index) && listener_.wants(player.pid)) {
                taps_.try_emplace(index, server_.context(), index, mixer_);
            }
        }
    }

    SoundCapture::Listener listener_;
    bool hasChanged_ = true;
    PulseConnection server_;
    SoundMixer mixer_{Clock::continuousUs()};
    std::map<std::uint32_t, Tap> taps_;
    std::jthread thread_;
};

} // namespace
} // namespace tolvi

void tolviStartSoundCapture(const tolvi::SoundCapture::Listener& listener, tolvi::Subscription& capture) {
    capture = std::make_shared<tolvi::PulseCapture>(listener);
}
