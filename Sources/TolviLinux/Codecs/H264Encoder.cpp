#include "TolviLinux/Codecs/H264Encoder.h"

#include "TolviLinux/Codecs/ColourCodes.h"
#include "TolviLinux/Codecs/RateControl.h"

#include <cerrno>

#include <x264.h>

namespace tolvi {
namespace {

constexpr int sliceThreads = 4;

/// Left to itself x264 derives the level from the bit rate too, and each change of rate would need a new configuration.
int level(const VideoEncoder::Format& format) {
    struct Limit {
        int level;
        std::int64_t blocks;
        std::int64_t blocksPerSecond;
    };
    constexpr Limit limits[] = {{42, 8704, 522240}, {51, 36864, 983040}, {52, 36864, 2073600}, {60, 139264, 4177920}};
    const std::int64_t blocks = std::int64_t{(format.width + 15) / 16} * ((format.height + 15) / 16);
    for (const Limit& limit : limits) {
        if (blocks <= limit.blocks && blocks * format.rate.fps <= limit.blocksPerSecond) return limit.level;
    }
    return 61;
}

x264_param_t parameters(const VideoEncoder::Format& format, const RateControl& control) {
    x264_param_t p;
    x264_param_default_preset(&p, "ultrafast", "zerolatency");
    p.i_log_level = X264_LOG_NONE;
    p.i_threads = sliceThreads;
    p.i_csp = X264_CSP_I420;
    p.i_width = format.width;
    p.i_height = format.height;
    p.i_fps_num = format.rate.fps;
    p.i_fps_den = 1;
    p.i_keyint_max = format.maxKeyframeInterval;
    p.i_level_idc = level(format);
    p.b_cabac = 1;
    p.analyse.b_transform_8x8 = 1;
    p.b_annexb = 0;
    p.b_repeat_headers = 0;
    p.b_stitchable = 1; // The parameter sets then stay the same whatever the quality.
    p.vui.i_colmatrix = ColourCodes::matrix;
    p.vui.i_colorprim = ColourCodes::primaries;
    p.vui.i_transfer = ColourCodes::transfer;
    p.rc.i_rc_method = X264_RC_CRF;
    p.rc.f_rf_constant = control.quality;
    p.rc.i_vbv_max_bitrate = control.refillKbps;
    p.rc.i_vbv_buffer_size = control.bufferKbits;
    return p;
}

ByteView withoutLength(const x264_nal_t& unit) {
    return ByteView(unit.p_payload, unit.i_payload).subspan(4);
}

class H264Encoder final : public VideoEncoder {
public:
    explicit H264Encoder(const Format& format) : format_(format), rate_(format.rate) {}

    bool open(const RateControl& control) {
        session_.reset();
        x264_param_t p = parameters(format_, control);
        session_.reset(x264_encoder_open(&p));
        x264_nal_t* units = nullptr;
        int count = 0;
        if (!session_ || x264_encoder_headers(session_.get(), &units, &count) < 0) return false;
        parameterSets_.clear();
        for (const x264_nal_t& unit : std::span(units, count)) {
            if (unit.i_type == NAL_SPS || unit.i_type == NAL_PPS)
                parameterSets_.push_back(toBytes(withoutLength(unit)));
        }
        control_ = control;
        return true;
    }

    std::optional<Frame> encode(const YuvView& picture, std::uint64_t timeUs, Request request) override {
        if (picture.width != format_.width || picture.height != format_.height || !prepare(request))
            return std::nullopt;
        x264_picture_t input;
        x264_picture_init(&input);
        input.i_type = request == Request::any ? X264_TYPE_AUTO : X264_TYPE_IDR;
        input.i_pts = static_cast<std::int64_t>(timeUs);
        input.img.i_csp = X264_CSP_I420;
        for (const YuvView::Plane& plane : {picture.luma, picture.cb, picture.cr}) {
            input.img.plane[input.img.i_plane] = const_cast<std::uint8_t*>(plane.samples);
            input.img.i_stride[input.img.i_plane++] = plane.stride;
        }

        x264_picture_t output;
        x264_nal_t* units = nullptr;
        int count = 0;
        if (x264_encoder_encode(session_.get(), &units, &count, &input, &output) <= 0) return std::nullopt;
        Frame frame{output.b_keyframe != 0, {}};
        for (const x264_nal_t& unit : std::span(units, count)) {
            if (unit.i_type == NAL_SLICE || unit.i_type == NAL_SLICE_IDR) frame.units.push_back(withoutLength(unit));
        }
        return frame;
    }

    std::vector<Bytes> parameterSets() const override { return parameterSets_; }
    void setRate(const Rate& rate) override { rate_ = rate; }
    bool isHardware() const override { return false; }

private:
    bool prepare(Request request) {
        const bool isStill = request == Request::still;
        const RateControl control = RateControl::of(rate_, format_.rate.fps, isStill);
        // A running session remembers its drained buffer, and would make the still picture blurrier, not sharper.
        if (isStill || !session_) return open(control);
        if (control == control_) return true;
        x264_param_t p = parameters(format_, control);
        if (x264_encoder_reconfig(session_.get(), &p) < 0) return open(control);
        control_ = control;
        return true;
    }

    Format format_;
    Rate rate_;
    RateControl control_;
    std::vector<Bytes> parameterSets_;
    std::unique_ptr<x264_t, decltype(&x264_encoder_close)> session_{nullptr, x264_encoder_close};
};

} // namespace

VideoCodecs::Opened<VideoEncoder> openH264Encoder(const VideoEncoder::Format& format) {
    auto encoder = std::make_unique<H264Encoder>(format);
    if (encoder->open(RateControl::of(format.rate, format.rate.fps, false))) return encoder;
    return VideoCodecError{VideoCodecError::Cause::noSession, -EINVAL};
}

} // namespace tolvi
