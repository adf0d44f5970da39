#include "TolviHelper/Screen/FrameRoad.h"

#include "TolviBase/System/FileDescriptor.h"
#include "TolviHelper/Screen/StreamFailure.h"
#include "TolviScreen/Protocol/HostClock.h"

#include <fmt/core.h>

namespace tolvi {
namespace {

constexpr Seconds tickInterval = 100ms;

ScreenEncoder makeEncoder(VideoCodecs& codecs, const EncoderSettings& settings) try {
    return {codecs, settings, logLine};
} catch (const ScreenEncoder::Failure& failure) {
    throw StreamFailure{"encoder",
                        fmt::format("cannot create the {} encoder ({})", codecName(settings.codec), failure.what())};
}

} // namespace

FrameRoad::FrameRoad(SerialQueue& queue, PictureSource& source, PacketWriter& writer, VideoCodecs& codecs,
                     const EncoderSettings& settings)
    : source_(source), writer_(writer), encoder_(makeEncoder(codecs, settings)),
      pacer_(settings.fps, HostClock::nowUs()), ticks_(queue) {}

void FrameRoad::start() {
    source_.start(pacer_.rate(), [this](const auto& picture) { deliver(picture); });
    ticks_.repeat(tickInterval, [this] { tick(); });
}

void FrameRoad::setRate(std::int64_t fps) {
    const std::int64_t before = pacer_.rate();
    if (pacer_.setRate(fps) == before) return;
    encoding_.async([this, rate = pacer_.rate()] { encoder_.setFrameRate(rate); });
    source_.setRate(pacer_.rate());
}

void FrameRoad::setSize(PixelSize size) {
    bool hasFailed = false;
    bool isSame = false;
    encoding_.sync([&] {
        isSame = size == encoder_.settings().size;
        if (!isSame) try {
                encoder_.reconfigure(size);
            } catch (const ScreenEncoder::Failure&) {
                hasFailed = true;
            }
    });
    if (hasFailed) throw StreamFailure{"encoder", "reconfigure failed"};
    if (!isSame) source_.setSize(size);
}

// Paced by capture times, which keep the beat better than the times of arrival here.
void FrameRoad::deliver(const PictureSource::Picture& picture) {
    reportMotion(motion_.picture(picture.captureUs, picture.changed));
    if (pacer_.picture(picture.captureUs, picture.changed)) encode(false, picture.captureUs);
}

// The source's picture stays as it is until its next `yuv()`, which waits for this encoding to end.
void FrameRoad::encode(bool isCrisp, std::uint64_t captureUs) {
    land();
    encoding_.async([this, picture = source_.yuv(), isCrisp, captureUs] {
        send(isCrisp ? encoder_.encodeCrisp(picture, captureUs) : encoder_.encode(picture, captureUs));
    });
}

void FrameRoad::tick() {
    const std::uint64_t nowUs = HostClock::nowUs();
    reportMotion(motion_.tick(nowUs));
    if (pacer_.crispDue(nowUs) && source_.mayRepeat(nowUs)) encode(true, nowUs);
    // A still screen gives no picture for the keyframe that the phone is waiting for.
    bool owesKeyframe = false;
    encoding_.sync([&] { owesKeyframe = encoder_.owesKeyframe(); });
    if (owesKeyframe && writer_.hasRoom()) source_.refresh();
}

void FrameRoad::send(std::optional<ScreenEncoder::Output> output) {
    if (output && !writer_.frame(std::move(*output))) encoder_.requestKeyframe(true);
}

void FrameRoad::reportMotion(std::optional<bool> switched) {
    if (switched) writer_.control(Json::object({{"t", "helper.motion"}, {"on", *switched}}));
}

} // namespace tolvi
