#include "TolviLinux/Codecs/ColourCodes.h"
#include "TolviLinux/Codecs/RateControl.h"
#include "TolviLinux/Codecs/VideoModules.h"

#include <cerrno>

#include <x265.h>

namespace tolvi {
namespace {

void describe(x265_param& p, const VideoEncoder::Format& format, int fps, const RateControl& control) {
    x265_param_default_preset(&p, "ultrafast", "zerolatency");
    p.logLevel = X265_LOG_NONE;
    p.internalCsp = X265_CSP_I420;
    p.sourceWidth = format.width;
    p.sourceHeight = format.height;
    p.fpsNum = fps;
    p.fpsDenom = 1;
    p.keyframeMax = format.maxKeyframeInterval;
    p.bOpenGOP = 0;
    p.bAnnexB = 0;
    p.bRepeatHeaders = 0;
    p.bEmitInfoSEI = 0;
    p.bEmitVUITimingInfo = 0;
    p.vui.bEnableVideoSignalTypePresentFlag = 1;
    p.vui.bEnableColorDescriptionPresentFlag = 1;
    p.vui.matrixCoeffs = ColourCodes::matrix;
    p.vui.colorPrimaries = ColourCodes::primaries;
    p.vui.transferCharacteristics = ColourCodes::transfer;
    p.rc.rateControlMode = X265_RC_CRF;
    p.rc.rfConstant = control.quality;
    p.rc.vbvMaxBitrate = control.refillKbps;
    p.rc.vbvBufferSize = control.bufferKbits;
}

ByteView withoutLength(const x265_nal& unit) {
    return ByteView(unit.payload, unit.sizeBytes).subspan(4);
}

/// x265 ignores a change of rate while it runs, so each one opens a new session.
class HevcEncoder final : public VideoEncoder {
public:
    explicit HevcEncoder(const Format& format) : format_(format) {}

    bool prepare(Request request) {
        const bool isStill = request == Request::still;
        const RateControl control = RateControl::of(format_.rate, format_.rate.fps, isStill);
        return (session_ && !isStill && control == control_ && format_.rate.fps == openedFps_) || open(control);
    }

    std::optional<Frame> encode(const YuvView& picture, std::uint64_t timeUs, Request request) override {
        if (picture.width != format_.width || picture.height != format_.height || !prepare(request))
            return std::nullopt;
        x265_picture input;
        x265_picture_init(parameters_.get(), &input);
        input.sliceType = request == Request::any ? X265_TYPE_AUTO : X265_TYPE_IDR;
        input.pts = static_cast<std::int64_t>(timeUs);
        for (int i = 0; const YuvView::Plane& plane : {picture.luma, picture.cb, picture.cr}) {
            input.planes[i] = const_cast<std::uint8_t*>(plane.samples);
            input.stride[i++] = plane.stride;
        }

        x265_nal* units = nullptr;
        std::uint32_t count = 0;
        if (x265_encoder_encode(session_.get(), &units, &count, &input, nullptr) <= 0) return std::nullopt;
        Frame frame;
        for (const x265_nal& unit : std::span(units, count)) {
            if (unit.type >= NAL_UNIT_VPS) continue;
            frame.isKeyframe = unit.type >= NAL_UNIT_CODED_SLICE_BLA_W_LP;
            frame.units.push_back(withoutLength(unit));
        }
        return frame;
    }

    std::vector<Bytes> parameterSets() const override { return parameterSets_; }
    void setRate(const Rate& rate) override { format_.rate = rate; }
    bool isHardware() const override { return false; }

private:
    bool open(const RateControl& control) {
        session_.reset();
        if (!parameters_) return false;
        describe(*parameters_, format_, format_.rate.fps, control);
        session_.reset(x265_encoder_open(parameters_.get()));
        x265_nal* units = nullptr;
        std::uint32_t count = 0;
        if (!session_ || x265_encoder_headers(session_.get(), &units, &count) < 0) return false;
        parameterSets_.clear();
        for (const x265_nal& unit : std::span(units, count)) {
            if (unit.type < NAL_UNIT_VPS || unit.type > NAL_UNIT_PPS) continue;
            parameterSets_.push_back(toBytes(withoutLength(unit)));
        }
        control_ = control;
        openedFps_ = format_.rate.fps;
        return true;
    }

    Format format_;
    RateControl control_;
    int openedFps_ = 0;
    std::vector<Bytes> parameterSets_;
    std::unique_ptr<x265_param, decltype(&x265_param_free)> parameters_{x265_param_alloc(), x265_param_free};
    std::unique_ptr<x265_encoder, decltype(&x265_encoder_close)> session_{nullptr, x265_encoder_close};
};

} // namespace
} // namespace tolvi

void TolviOpenHevcEncoder(const tolvi::VideoEncoder::Format& format,
                          tolvi::VideoCodecs::Opened<tolvi::VideoEncoder>& result) {
    using namespace tolvi;
    auto encoder = std::make_unique<HevcEncoder>(format);
    if (encoder->prepare(VideoEncoder::Request::any)) {
        result = std::move(encoder);
    } else {
        result = VideoCodecError{VideoCodecError::Cause::noSession, -EINVAL};
    }
}
