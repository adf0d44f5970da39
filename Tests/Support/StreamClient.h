#pragma once

#include "Support/Sandbox.h"
#include "TolviBase/Values/Image.h"
#include "TolviScreen/Input/InputRecord.h"
#include "TolviScreen/Protocol/VideoConfig.h"
#include "TolviScreen/Protocol/VideoFrame.h"

namespace tolvi::test {

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;

    static Rgb at(const Image& image, int x, int y);
    /// As near as video coding leaves a flat colour.
    bool isNear(const Rgb& other) const;
};

/// The host's end of a running `screen-stream`. It keeps all that it has read, and leaves decoding to ffmpeg.
class StreamClient {
public:
    /// Returns after the first packet.
    StreamClient(Sandbox& sandbox, Words options);
    /// The same for a helper started otherwise.
    StreamClient(Sandbox& sandbox, Program program);

    Program& program() { return program_; }
    /// "helper.ready", or what came in its place.
    const Json& ready() const { return messages.front(); }

    void send(const ScreenPacket& packet) { program_.write(packet.encoded()); }
    void control(std::string_view json) { send(ScreenPacket::of(ScreenPacketType::control, toBytes(json))); }
    /// The phone's input, in one write.
    void input(const std::vector<InputRecord>& records);
    /// What log mode says of one more record.
    Json verdictOf(const InputRecord& record);
    /// Reads all that is left, and gives the exit status.
    int wait();
    /// Says bye first.
    int finish();

    // Each of these reads on, and throws when it runs out of `patience`.
    ScreenPacket nextPacket();
    VideoFrame nextFrame();
    VideoFrame nextFrame(const std::function<bool(const VideoFrame&)>& accept);
    /// The oldest message of that "t" that this call has not given yet.
    Json nextMessage(std::string_view name);
    /// Until the latest picture is accepted.
    void awaitPicture(const std::function<bool(const Image&)>& accept);
    /// Reads what has come, without waiting.
    void catchUp();

    /// Those of `frames` from `first` to before `end`, as a bare video file with their parameter sets.
    Path videoFile(std::size_t first = 0, std::size_t end = SIZE_MAX) const;
    /// The pictures of such a file, at the size of its last one divided by `shrink`. Throws on any decoding error.
    std::vector<Image> pictures(std::size_t first = 0, std::size_t end = SIZE_MAX, int shrink = 1) const;
    /// The picture of one of `frames`.
    Image picture(std::size_t index) const;

    std::vector<Json> messages;
    std::vector<VideoConfig> configs;
    std::vector<VideoFrame> frames;

private:
    const VideoConfig& configOf(const VideoFrame& frame) const;
    std::vector<Image> decode(std::size_t first, std::size_t end, int shrink, std::size_t skipped) const;

    Sandbox& sandbox_;
    Program program_;
    std::map<std::string, std::size_t, std::less<>> nextMessage_;
};

} // namespace tolvi::test
