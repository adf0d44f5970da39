#include "TolviLinux/Codecs/LibavRelease.h"
#include "TolviLinux/Sound/SoundModules.h"

#include <algorithm>

namespace tolvi {
namespace {

void check(int status) {
    if (status < 0) throw SoundCodecError(status);
}

class LibavAacDecoder final : public AacDecoder {
public:
    LibavAacDecoder(ByteView config, int channels) : config_(toBytes(config)), channels_(channels) { open(); }

    SoundSamples decode(ByteView accessUnit) override {
        check(av_new_packet(packet_.get(), static_cast<int>(accessUnit.size())));
        std::ranges::copy(accessUnit, packet_->data);
        const int status = avcodec_send_packet(context_.get(), packet_.get());
        av_packet_unref(packet_.get());
        check(status);
        SoundSamples samples;
        while (avcodec_receive_frame(context_.get(), frame_.get()) == 0) {
            if (frame_->format != AV_SAMPLE_FMT_FLTP || frame_->ch_layout.nb_channels != channels_)
                check(AVERROR_INVALIDDATA);
            for (int i = 0; i < frame_->nb_samples; ++i) {
                for (int channel = 0; channel < channels_; ++channel) {
                    samples.push_back(reinterpret_cast<const float*>(frame_->data[channel])[i]);
                }
            }
        }
        return samples;
    }

    void reset() override { avcodec_flush_buffers(context_.get()); }

private:
    void open() {
        av_log_set_level(AV_LOG_QUIET);
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_AAC);
        if (!codec) check(AVERROR_DECODER_NOT_FOUND);
        context_.reset(avcodec_alloc_context3(codec));
        if (context_)
            context_->extradata = static_cast<std::uint8_t*>(av_mallocz(config_.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!context_ || !context_->extradata || !packet_ || !frame_) throw SoundCodecError(AVERROR(ENOMEM));
        std::ranges::copy(config_, context_->extradata);
        context_->extradata_size = static_cast<int>(config_.size());
        check(avcodec_open2(context_.get(), codec, nullptr));
    }

    Bytes config_;
    int channels_;
    std::unique_ptr<AVCodecContext, LibavRelease> context_;
    std::unique_ptr<AVPacket, LibavRelease> packet_{av_packet_alloc()};
    std::unique_ptr<AVFrame, LibavRelease> frame_{av_frame_alloc()};
};

} // namespace
} // namespace tolvi

void tolviOpenAacDecoder(tolvi::ByteView config, int channels, std::unique_ptr<tolvi::AacDecoder>& decoder) {
    decoder = std::make_unique<tolvi::LibavAacDecoder>(config, channels);
}
