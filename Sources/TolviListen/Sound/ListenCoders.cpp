#include "TolviListen/Sound/ListenCoders.h"

#include "TolviListen/Sound/ListenASC.h"
#include "TolviListen/Sound/ListenPCM.h"

#include <algorithm>

namespace tolvi {
namespace {

constexpr std::int64_t minAacBitrate = 32000;
constexpr std::int64_t maxAacBitrate = 320000;
constexpr int fallbackFrameSamples = 512;

} // namespace

ListenEncoder::ListenEncoder(SoundCodecs& codecs, const ListenConfig& wanted)
    : config_{wanted.codec, wanted.channels, wanted.sampleRate, wanted.frameSamples, wanted.configId} {
    if (wanted.channels != 1 && wanted.channels != 2) throw ListenBadInput("channels");
    if (wanted.codec == ListenCodec::aacEld) openAac(codecs, wanted.bitrate);
}

void ListenEncoder::openAac(SoundCodecs& codecs, std::int64_t bitrate) {
    config_.bitrate = std::clamp(bitrate, minAacBitrate, maxAacBitrate);
    const auto open = [&] {
        return codecs.openEncoder(
            {config_.channels, config_.sampleRate, config_.frameSamples, static_cast<int>(config_.bitrate)});
    };
    try {
        aac_ = open();
    } catch (const SoundCodecError&) {
        config_.frameSamples = fallbackFrameSamples;
        aac_ = open();
    }
    config_.asc = ListenASC::extract(aac_->cookie());
    if (config_.asc.size() < ListenConfig::minAscBytes) throw ListenBadInput("no AudioSpecificConfig");
}

std::vector<Bytes> ListenEncoder::encode(std::span<const float> samples) {
    std::vector<Bytes> packets;
    const auto encodeFrame = [&](std::span<const float> frame) {
        if (aac_) {
            std::ranges::move(aac_->encode(frame), std::back_inserter(packets));
        } else {
            packets.push_back(ListenPCM::encode(frame));
        }
    };
    const auto size = static_cast<std::size_t>(config_.frameSamples) * config_.channels;
    // Whole frames that nothing waits ahead of are encoded where they lie. After one that fails, the rest wait.
    while (pending_.empty() && samples.size() >= size) {
        const std::span<const float> frame = samples.first(size);
        samples = samples.subspan(size);
        try {
            encodeFrame(frame);
        } catch (...) {
            pending_.assign(samples.begin(), samples.end());
            throw;
        }
    }
    pending_.insert(pending_.end(), samples.begin(), samples.end());
    while (pending_.size() >= size) {
        // Taken out first, so that a frame that fails is not tried again.
        const SoundSamples frame(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(size));
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(size));
        encodeFrame(frame);
    }
    return packets;
}

ListenDecoder::ListenDecoder(SoundCodecs& codecs, ListenConfig config) : config_(std::move(config)) {
    if (config_.codec == ListenCodec::aacEld)
        aac_ = codecs.openDecoder(ListenASC::extract(config_.asc), config_.channels);
}

SoundSamples ListenDecoder::decode(const ListenAudio& audio) {
    if (audio.samples != config_.frameSamples) {
        throw ListenBadInput("samples " + std::to_string(audio.samples) + " != frame " +
                             std::to_string(config_.frameSamples));
    }
    const std::size_t count = static_cast<std::size_t>(audio.samples) * config_.channels;
    if (audio.silent) return SoundSamples(count);
    if (aac_) return audio.data.empty() ? SoundSamples() : aac_->decode(audio.data);
    SoundSamples samples = ListenPCM::decode(audio.data);
    if (samples.size() != count) throw ListenBadInput("PCM length");
    return samples;
}

void ListenDecoder::reset() {
    if (aac_) aac_->reset();
}

} // namespace tolvi
