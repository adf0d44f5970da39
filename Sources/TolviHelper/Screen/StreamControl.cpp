// The host's side of a stream session. Whatever is malformed, out of range or meant for another mode is ignored.

#include "TolviHelper/Screen/PacketInput.h"
#include "TolviHelper/Screen/StreamSession.h"
#include "TolviScreen/Protocol/HostClock.h"

namespace tolvi {
namespace {

constexpr std::size_t maxHostPayload = 32768;

std::optional<std::int64_t> within(const Json& value, std::int64_t lowest, std::int64_t highest) {
    const auto number = value.wholeNumber();
    return number && *number >= lowest && *number <= highest ? number : std::nullopt;
}

std::optional<std::int64_t> clientSide(const Json& value) {
    return within(value, ScreenStreamArgs::minClientSide, ScreenStreamArgs::maxClientSide);
}

} // namespace

void StreamSession::readHost() {
    const bool isSound = readPackets(standardInput, maxHostPayload, [this](const ScreenPacket& packet) {
        if (!isStopping_) handlePacket(packet);
    });
    if (!isSound) logLine("screen: bad packet from Node");
    stop({});
}

void StreamSession::handlePacket(const ScreenPacket& packet) {
    if (packet.type() == ScreenPacketType::bye) return stop({});
    if (packet.type() == ScreenPacketType::input) return handleInput(packet);
    if (packet.type() != ScreenPacketType::control) return;
    auto message = packet.object();
    if (message && agent_) handleAgentRequest(*message);
    if (message && road_) captureQueue_.async([this, message = std::move(*message)] { handleVideoControl(message); });
}

void StreamSession::handleAgentRequest(const Json& message) {
    if (const auto request = AgentSnapshot::request(message)) {
        agent_->snapshot(
            *request, [this](const ScreenPacket& answer) { writer_.send(answer); }, logLine);
    } else if (const auto hit = AgentHit::request(message)) {
        agent_->hit(*hit, source_->content(), [this](const Json& answer) { writer_.control(answer); });
    }
}

void StreamSession::handleInput(const ScreenPacket& packet) {
    auto records = InputRecord::records(packet.payload);
    if (!records) return;
    const std::uint64_t nowUs = HostClock::nowUs();
    if (road_) captureQueue_.async([this, nowUs] { road_->noteInput(nowUs); });
    input_->handle(std::move(*records));
}

void StreamSession::handleVideoControl(const Json& message) {
    const auto name = message["t"].string();
    if (name == "keyframe") {
        road_->requestKeyframe();
    } else if (name == "bitrate") {
        if (const auto bitrate = message["bps"].wholeNumber()) road_->setBitrate(*bitrate);
    } else if (name == "fps") {
        if (const auto fps = within(message["fps"], 1, EncoderSettings::maxFps)) road_->setRate(*fps);
    } else if (name == "resize") {
        const auto width = clientSide(message["w"]);
        const auto height = clientSide(message["h"]);
        if (width && height) resize({*width, *height}, displaySizeNamed(message["size"].string().value_or("")));
    }
}

void StreamSession::resize(PixelSize client, std::optional<DisplaySize> size) {
    if (const auto pixels = extension_ ? extension_->resize(client, size) : std::nullopt) {
        sourcePixels_ = *pixels;
        source_->track();
    }
    road_->setSize(StreamGeometry::fit(sourcePixels_, client, args_.maxLongSide));
}

} // namespace tolvi
