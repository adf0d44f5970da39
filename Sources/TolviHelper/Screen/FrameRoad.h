#pragma once

#include "TolviHelper/Screen/PacketWriter.h"
#include "TolviHelper/Screen/Sources/PictureSource.h"
#include "TolviScreen/Video/FramePacer.h"
#include "TolviScreen/Video/MotionGate.h"

namespace tolvi {

/// The way of a picture from its source through the pacer and the encoder to the writer. It belongs to the capture
/// queue, and throws `StreamFailure`. The encoder has a thread of its own, so that the next picture is taken while this
/// one is encoded; one picture at most is in flight, and the encoder is touched on its thread only.
class FrameRoad {
public:
    FrameRoad(SerialQueue& queue, PictureSource& source, PacketWriter& writer, VideoCodecs& codecs,
              const EncoderSettings& settings);

    bool isHardware() const { return encoder_.isHardware(); }
    /// Once the source is open.
    void start();

    void requestKeyframe() {
        encoding_.async([this] { encoder_.requestKeyframe(false); });
    }
    void setBitrate(std::int64_t bitrate) {
        encoding_.async([this, bitrate] { encoder_.setBitrate(bitrate); });
    }
    void setRate(std::int64_t fps);
    void setSize(PixelSize size);
    /// The phone's input keeps the rate up, also when it changes nothing on screen.
    void noteInput(std::uint64_t atUs) { pacer_.input(atUs); }

private:
    void deliver(const PictureSource::Picture& picture);
    void tick();
    /// Waits for the picture before, which may still be reading the source's last one.
    void land() {
        encoding_.sync([] {});
    }
    void encode(bool isCrisp, std::uint64_t captureUs);
    void send(std::optional<ScreenEncoder::Output> output);
    void reportMotion(std::optional<bool> switched);

    PictureSource& source_;
    PacketWriter& writer_;
    ScreenEncoder encoder_;
    FramePacer pacer_;
    MotionGate motion_;
    Timer ticks_;
    SerialQueue encoding_{"io.tolvi.screen.encode"};
};

} // namespace tolvi
