#pragma once

#include "TolviHelper/Screen/PacketWriter.h"
#include "TolviHelper/Screen/Sources/PictureSource.h"
#include "TolviScreen/Video/FramePacer.h"
#include "TolviScreen/Video/MotionGate.h"

namespace tolvi {

/// The way of a picture from its source through the pacer and the encoder to the writer. It belongs to the capture
/// queue, and throws `StreamFailure`.
class FrameRoad {
public:
    FrameRoad(SerialQueue& queue, PictureSource& source, PacketWriter& writer, VideoCodecs& codecs,
              const EncoderSettings& settings);

    bool isHardware() const { return encoder_.isHardware(); }
    void start();

    void requestKeyframe() { encoder_.requestKeyframe(false); }
    void setBitrate(std::int64_t bitrate) { encoder_.setBitrate(bitrate); }
    void setRate(std::int64_t fps);
    void setSize(PixelSize size);
    /// The phone's input keeps the rate up, also when it changes nothing on screen.
    void noteInput(std::uint64_t atUs) { pacer_.input(atUs); }

private:
    void deliver(const PictureSource::Picture& picture);
    void tick();
    void send(std::optional<ScreenEncoder::Output> output);
    void reportMotion(std::optional<bool> switched);

    PictureSource& source_;
    PacketWriter& writer_;
    ScreenEncoder encoder_;
    FramePacer pacer_;
    MotionGate motion_;
    Timer ticks_;
};

} // namespace tolvi
