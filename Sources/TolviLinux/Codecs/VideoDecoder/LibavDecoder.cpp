#include "TolviLinux/Codecs/LibavRelease.h"
#include "TolviLinux/Codecs/VideoModules.h"

#include <algorithm>
#include <array>

namespace tolvi {
namespace {

/// A peer's parameter sets say how much memory a picture takes.
constexpr std::int64_t maxPixels = 8192 * 8192;
constexpr std::array<std::uint8_t, 4> startCode{0, 0, 0, 1};

template <class Units>
int annexBSize(const Units& units) {
    std::size_t size = 0;
    for (const auto& unit : units) size += startCode.size() + unit.size();
    return static_cast<int>(size);
}

template <class Units>
void writeAnnexB(const Units& units, std::uint8_t* out) {
    for (const auto& unit : units) out = std::ranges::copy(unit, std::ranges::copy(startCode, out).out).out;
}

/// libavcodec passes over units that it does not know, and would find a missing set only at the first picture.
bool isComplete(VideoCodec codec, const std::vector<Bytes>& sets) {
    const auto has = [&](int type) {
        return std::ranges::any_of(sets, [&](const Bytes& set) {
            return set.size() > 1 && (codec == VideoCodec::h264 ? set[0] & 0x1F : set[0] >> 1 & 0x3F) == type;
        });
    };
    return codec == VideoCodec::h264 ? has(7) && has(8) : has(32) && has(33) && has(34);
}

class LibavDecoder final : public VideoDecoder {
public:
    std::optional<VideoCodecError> open(VideoCodec codec, const std::vector<Bytes>& parameterSets) {
        using Cause = VideoCodecError::Cause;
        if (!isComplete(codec, parameterSets)) return VideoCodecError{Cause::badParameterSets, AVERROR_INVALIDDATA};
        av_log_set_level(AV_LOG_QUIET);
        const AVCodec* decoder = avcodec_find_decoder(codec == VideoCodec::h264 ? AV_CODEC_ID_H264 : AV_CODEC_ID_HEVC);
        if (!decoder) return VideoCodecError{Cause::noSession, AVERROR_DECODER_NOT_FOUND};

        context_.reset(avcodec_alloc_context3(decoder));
        const int size = annexBSize(parameterSets);
        if (context_) context_->extradata = static_cast<std::uint8_t*>(av_mallocz(size + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!context_ || !context_->extradata || !packet_ || !frame_) {
            return VideoCodecError{Cause::noSession, AVERROR(ENOMEM)};
        }
        writeAnnexB(parameterSets, context_->extradata);
        context_->extradata_size = size;
        context_->flags |= AV_CODEC_FLAG_LOW_DELAY;
        context_->thread_count = 1;
        context_->err_recognition = AV_EF_EXPLODE;
        context_->max_pixels = maxPixels;

        const int status = avcodec_open2(context_.get(), decoder, nullptr);
        if (status == 0) return std::nullopt;
        return VideoCodecError{status == AVERROR(ENOMEM) ? Cause::noSession : Cause::badParameterSets, status};
    }

    Result decode(const NalUnitViews& accessUnit) override {
        // An empty packet would tell libavcodec that the stream is over.
        if (accessUnit.empty()) return 0;
        int status = av_new_packet(packet_.get(), annexBSize(accessUnit));
        if (status < 0) return status;
        writeAnnexB(accessUnit, packet_->data);
        status = avcodec_send_packet(context_.get(), packet_.get());
        av_packet_unref(packet_.get());
        if (status == 0) status = avcodec_receive_frame(context_.get(), frame_.get());
        if (status == 0 && isUsable(*frame_)) return view(*frame_);

        // What is left of this picture must not come out in place of the next.
        avcodec_flush_buffers(context_.get());
        if (status == AVERROR(EAGAIN)) return 0;
        return status < 0 ? status : AVERROR_INVALIDDATA;
    }

private:
    static bool isUsable(const AVFrame& frame) {
        const bool isDamaged = frame.decode_error_flags != 0 || (frame.flags & AV_FRAME_FLAG_CORRUPT) != 0;
        return !isDamaged && (frame.format == AV_PIX_FMT_YUV420P || frame.format == AV_PIX_FMT_YUVJ420P);
    }

    static YuvView view(const AVFrame& frame) {
        const auto plane = [&](int i) { return YuvView::Plane{frame.data[i], frame.linesize[i]}; };
        return {frame.width, frame.height, plane(0), plane(1), plane(2), frame.color_range == AVCOL_RANGE_JPEG};
    }

    std::unique_ptr<AVCodecContext, LibavRelease> context_;
    std::unique_ptr<AVPacket, LibavRelease> packet_{av_packet_alloc()};
    std::unique_ptr<AVFrame, LibavRelease> frame_{av_frame_alloc()};
};

} // namespace
} // namespace tolvi

void TolviOpenVideoDecoder(tolvi::VideoCodec codec, const std::vector<tolvi::Bytes>& parameterSets,
                           tolvi::VideoCodecs::Opened<tolvi::VideoDecoder>& result) {
    auto decoder = std::make_unique<tolvi::LibavDecoder>();
    if (const auto error = decoder->open(codec, parameterSets)) {
        result = *error;
    } else {
        result = std::move(decoder);
    }
}
