#include "TolviHelper/Screen/ScreenVerbs.h"

#include "TolviHelper/Exit.h"
#include "TolviHelper/Screen/PacketInput.h"
#include "TolviHelper/Screen/StreamSession.h"
#include "TolviScreen/Protocol/FrameAck.h"
#include "TolviScreen/Protocol/HostClock.h"
#include "TolviScreen/Receive/ScreenStats.h"

#include <malloc.h>

namespace tolvi {
namespace {

/// With the reader gone there is nobody to tell.
void write(const std::optional<ScreenPacket>& packet) {
    if (packet) static_cast<void>(writeAll(standardOutput, packet->encoded()));
}

class Receiver {
public:
    Receiver(bool answers, VideoCodecs& codecs)
        : answers_(answers),
          decoder_(
              codecs, [this](const auto& output) { decoded(output); }, [this](int) { stats_.failed(); }) {}

    const ScreenStats& stats() const { return stats_; }

    void handle(const ScreenPacket& packet) try {
        if (packet.type() == ScreenPacketType::config) configure(VideoConfig::parse(packet.payload));
        if (packet.type() == ScreenPacketType::frame) decode(VideoFrame::parse(packet));
    } catch (const ScreenProtocolError&) {
        // A packet that does not parse is skipped.
    } catch (const ScreenDecoder::Failure&) {
        // The frames of a configuration that cannot be used are refused one by one.
    }

private:
    void configure(const VideoConfig& config) {
        stats_.configured(config);
        decoder_.configure(config);
    }

    void decode(const VideoFrame& frame) {
        stats_.received(frame);
        if (decoder_.decode(frame)) return;
        stats_.refused();
        if (answers_) write(ScreenPacket::control(Json::object({{"t", "keyframe"}, {"reason", "decoder"}})));
    }

    void decoded(const ScreenDecoder::Output& output) {
        const std::uint64_t nowUs = HostClock::nowUs();
        stats_.decoded(output, nowUs);
        if (!answers_) return;
        write(FrameAck{output.frameId, output.decodeUs, HostClock::elapsedUs(output.captureUs, nowUs)}.packet());
    }

    bool answers_;
    ScreenStats stats_;
    ScreenDecoder decoder_;
};

} // namespace

void ScreenStream::run(Arguments words, Platform& platform) {
    ignoreBrokenPipes();
    // The software encoder starts fresh threads for every still picture, and each new thread may take another
    // malloc arena and keep its freed pages: resident memory then climbs for minutes. Two arenas hold it flat.
    mallopt(M_ARENA_MAX, 2);
    if (auto args = ScreenStreamArgs::parse(words)) StreamSession(std::move(*args), platform).run();
    const StreamFailure failure{"bad-args", "bad screen-stream arguments"};
    write(ScreenPacket::control(failure));
    fail(failure.message);
}

void ScreenReceive::run(const ScreenReceiveArgs& args, VideoCodecs& codecs) {
    ignoreBrokenPipes();
    Receiver receiver(args.ack, codecs);
    readPackets(standardInput, ScreenProtocol::maxPayload,
                [&](const ScreenPacket& packet) { receiver.handle(packet); });
    logLine(receiver.stats().toJson().text());
}

} // namespace tolvi
