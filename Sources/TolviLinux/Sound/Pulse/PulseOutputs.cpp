#include "TolviBase/Values/Numbers.h"
#include "TolviLinux/Sound/Pulse/PulseConnection.h"
#include "TolviLinux/Sound/SoundModules.h"

#include <algorithm>

namespace tolvi {
namespace {

struct Sink {
    RawAudioDevice device;
    pa_cvolume volume;
};

std::optional<std::string> textOf(const char* text) {
    return text ? std::optional<std::string>(text) : std::nullopt;
}

SoundTransport transportOf(const pa_sink_info& sink) {
    const auto property = [&](const char* key) { return textOf(pa_proplist_gets(sink.proplist, key)).value_or(""); };
    const std::string bus = property(PA_PROP_DEVICE_BUS);
    if (bus == "bluetooth") return SoundTransport::bluetooth;
    if (bus == "usb") return SoundTransport::usb;
    if (sink.active_port && sink.active_port->type == PA_DEVICE_PORT_TYPE_HDMI) return SoundTransport::hdmi;
    if (bus == "pci" || property(PA_PROP_DEVICE_FORM_FACTOR) == "internal") return SoundTransport::builtIn;
    if (textOf(sink.name).value_or("").starts_with("raop_")) return SoundTransport::airplay;
    return sink.flags & (PA_SINK_HARDWARE | PA_SINK_NETWORK) ? SoundTransport::other : SoundTransport::virtualDevice;
}

void collectSink(pa_context*, const pa_sink_info* sink, int, void* sinks) {
    if (!sink) return;
    const RawAudioDevice device{.deviceID = sink->index,
                                .uid = textOf(sink->name),
                                .name = textOf(sink->description),
                                .transport = transportOf(*sink),
                                .outputChannels = sink->sample_spec.channels,
                                // On the scale of the desktop's own slider.
                                .volume = static_cast<float>(pa_cvolume_max(&sink->volume)) / PA_VOLUME_NORM,
                                .muted = sink->mute != 0};
    static_cast<std::vector<Sink>*>(sinks)->push_back({device, sink->volume});
}

void noteSuccess(pa_context*, int success, void* result) {
    *static_cast<bool*>(result) = success != 0;
}

class PulseOutputs final : public SoundOutputs {
public:
    std::vector<RawAudioDevice> devices() override {
        std::vector<RawAudioDevice> found;
        for (const Sink& sink : sinks()) found.push_back(sink.device);
        return found;
    }

    std::optional<RawAudioDevice> defaultOutput() override {
        std::vector<Sink> found;
        const bool isAnswered =
            server_.await(pa_context_get_sink_info_by_name(server_.context(), "@DEFAULT_SINK@", collectSink, &found));
        if (!isAnswered || found.empty()) return std::nullopt;
        return found.front().device;
    }

    Outcome setDefault(std::string_view uid) override {
        return change(uid, [&](const Sink&, bool* result) {
            return pa_context_set_default_sink(server_.context(), std::string(uid).c_str(), noteSuccess, result);
        });
    }

    Outcome setMuted(std::string_view uid, bool muted) override {
        return change(uid, [&](const Sink& sink, bool* result) {
            return pa_context_set_sink_mute_by_index(server_.context(), sink.device.deviceID, muted, noteSuccess,
                                                     result);
        });
    }

    Outcome setVolume(std::string_view uid, float volume) override {
        return change(uid, [&](Sink sink, bool* result) {
            pa_cvolume_scale(&sink.volume, std::min(roundedCast<pa_volume_t>(volume * PA_VOLUME_NORM), PA_VOLUME_NORM));
            return pa_context_set_sink_volume_by_index(server_.context(), sink.device.deviceID, &sink.volume,
                                                       noteSuccess, result);
        });
    }

private:
    std::vector<Sink> sinks() {
        std::vector<Sink> found;
        if (!server_.await(pa_context_get_sink_info_list(server_.context(), collectSink, &found))) return {};
        return found;
    }

    /// The name is matched here, because the server also takes an index or an alias in its place.
    template <class Request>
    Outcome change(std::string_view uid, Request request) {
        const std::vector<Sink> all = sinks();
        if (!server_.isReady()) return {Outcome::Kind::failed, server_.error()};
        const auto sink = std::ranges::find_if(all, [&](const Sink& each) { return each.device.uid == uid; });
        if (sink == all.end()) return {Outcome::Kind::noSuchDevice, PA_ERR_NOENTITY};
        bool hasSucceeded = false;
        if (server_.await(request(*sink, &hasSucceeded)) && hasSucceeded) return {};
        return {Outcome::Kind::failed, server_.error()};
    }

    PulseConnection server_;
};

} // namespace
} // namespace tolvi

void tolviOpenSoundOutputs(std::unique_ptr<tolvi::SoundOutputs>& outputs) {
    outputs = std::make_unique<tolvi::PulseOutputs>();
}
