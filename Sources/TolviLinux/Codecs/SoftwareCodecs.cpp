#include "TolviLinux/Codecs/SoftwareCodecs.h"

#include "TolviLinux/Codecs/H264Encoder.h"
#include "TolviLinux/Codecs/VideoModules.h"

#include <cerrno>

namespace tolvi {
namespace {

constexpr VideoCodecError missingModule{VideoCodecError::Cause::noSession, -ENOENT};

} // namespace

VideoCodecs::Opened<VideoEncoder> SoftwareCodecs::openEncoder(const VideoEncoder::Format& format) {
    if (format.codec == VideoCodec::h264) return openH264Encoder(format);
    Opened<VideoEncoder> result = missingModule;
    auto* open = Module::entry<decltype(TolviOpenHevcEncoder)>("TolviHevcEncoder", "TolviOpenHevcEncoder");
    if (open) open(format, result);
    return result;
}

VideoCodecs::Opened<VideoDecoder> SoftwareCodecs::openDecoder(VideoCodec codec,
                                                              const std::vector<Bytes>& parameterSets) {
    Opened<VideoDecoder> result = missingModule;
    auto* open = Module::entry<decltype(TolviOpenVideoDecoder)>("TolviVideoDecoder", "TolviOpenVideoDecoder");
    if (open) open(codec, parameterSets, result);
    return result;
}

} // namespace tolvi
