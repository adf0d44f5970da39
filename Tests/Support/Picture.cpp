#include "Support/Picture.h"

#include "TolviBase/Values/Encoding.h"

namespace tolvi::test {

Picture::Picture(const Sandbox& sandbox, ByteView file)
    : format_(sandbox.output({"ffprobe", "-show_entries", "stream=codec_name,width,height", "-of", "csv=p=0", "-"},
                             asText(file))),
      pixels_(sandbox.run({"ffmpeg", "-i", "-", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"}, asText(file)).output) {}

Picture Picture::fromReply(const Sandbox& sandbox, const Json& text) {
    return {sandbox, Base64::decode(text.string().value()).value()};
}

double Picture::share(Color color) const {
    constexpr int tolerance = 24;
    const ByteView samples = asBytes(pixels_);
    double matching = 0;
    for (std::size_t at = 0; at + 2 < samples.size(); at += 3) {
        const auto isNear = [&](int channel) { return std::abs(samples[at + channel] - color[channel]) <= tolerance; };
        if (isNear(0) && isNear(1) && isNear(2)) ++matching;
    }
    return 3 * matching / static_cast<double>(samples.size());
}

} // namespace tolvi::test
