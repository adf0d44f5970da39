#include "Support/StreamClient.h"

#include <algorithm>

#include <fmt/core.h>

namespace tolvi::test {

void StreamClient::input(const std::vector<InputRecord>& records) {
    ByteWriter bytes;
    for (std::size_t first = 0; first < records.size(); first += ScreenProtocol::maxInputRecords) {
        const auto end = records.begin() + std::min(records.size(), first + ScreenProtocol::maxInputRecords);
        bytes.append(InputRecord::packet({records.begin() + first, end}).value().encoded());
    }
    program_.write(bytes.take());
}

Json StreamClient::verdictOf(const InputRecord& record) {
    input({record});
    return nextMessage("helper.input");
}

} // namespace tolvi::test

namespace tolvi::test {
namespace {

Words withVerb(Words options) {
    options.insert(options.begin(), "screen-stream");
    return options;
}

void check(const Deadline& deadline, std::string_view awaited) {
    if (deadline.hasPassed()) throw std::runtime_error(fmt::format("the stream never gave {}", awaited));
}

} // namespace

Rgb Rgb::at(const Image& image, int x, int y) {
    const std::uint8_t* pixel = &image.pixels.at(std::size_t{4} * (y * image.width + x));
    return {pixel[2], pixel[1], pixel[0]};
}

bool Rgb::isNear(const Rgb& other) const {
    return std::max({std::abs(red - other.red), std::abs(green - other.green), std::abs(blue - other.blue)}) <= 12;
}

StreamClient::StreamClient(Sandbox& sandbox, Words options)
    : StreamClient(sandbox, sandbox.startHelper(withVerb(std::move(options)))) {}

StreamClient::StreamClient(Sandbox& sandbox, Program program) : sandbox_(sandbox), program_(std::move(program)) {
    if (nextPacket().type() != ScreenPacketType::control) throw std::runtime_error("the stream began with video");
}

int StreamClient::wait() {
    for (const Deadline deadline(patience); program_.hasOutput(); nextPacket()) check(deadline, "its end");
    return program_.wait();
}

int StreamClient::finish() {
    send(ScreenPacket::bye("done"));
    return wait();
}

ScreenPacket StreamClient::nextPacket() {
    const PacketHeader header = PacketHeader::read(program_.read(PacketHeader::size)).value();
    ScreenPacket packet{header.type, header.flags, program_.read(header.length)};
    if (packet.type() == ScreenPacketType::control) messages.push_back(packet.object().value());
    if (packet.type() == ScreenPacketType::config) configs.push_back(VideoConfig::parse(packet.payload));
    if (packet.type() == ScreenPacketType::frame) {
        frames.push_back(VideoFrame::parse(packet));
        if (configs.empty() || frames.back().configId != configs.back().configId) {
            throw std::runtime_error("a frame came without its configuration");
        }
    }
    return packet;
}

VideoFrame StreamClient::nextFrame() {
    return nextFrame([](const VideoFrame&) { return true; });
}

VideoFrame StreamClient::nextFrame(const std::function<bool(const VideoFrame&)>& accept) {
    for (const Deadline deadline(patience);; check(deadline, "the frame")) {
        if (nextPacket().type() == ScreenPacketType::frame && accept(frames.back())) return frames.back();
    }
}

Json StreamClient::nextMessage(std::string_view name) {
    std::size_t& next = nextMessage_[std::string(name)];
    for (const Deadline deadline(patience);; check(deadline, name)) {
        if (next == messages.size()) {
            nextPacket();
        } else if (const Json& message = messages[next++]; message["t"].string() == name) {
            return message;
        }
    }
}

void StreamClient::awaitPicture(const std::function<bool(const Image&)>& accept) {
    if (frames.empty()) nextFrame();
    for (const Deadline deadline(patience);; nextFrame()) {
        catchUp();
        if (accept(picture(frames.size() - 1))) return;
        check(deadline, "the picture");
    }
}

void StreamClient::catchUp() {
    while (program_.hasOutput(0s)) nextPacket();
}

const VideoConfig& StreamClient::configOf(const VideoFrame& frame) const {
    return *std::ranges::find(configs, frame.configId, &VideoConfig::configId);
}

Path StreamClient::videoFile(std::size_t first, std::size_t end) const {
    std::string video;
    const auto append = [&](ByteView unit) { video.append("\0\0\0\1", 4).append(asText(unit)); };
    for (const VideoFrame& frame : std::span(frames).first(std::min(end, frames.size())).subspan(first)) {
        if (frame.keyframe) std::ranges::for_each(configOf(frame).parameterSets, append);
        std::ranges::for_each(NALUnits::split(frame.data).value(), append);
    }
    return sandbox_.write(fmt::format("stream.{}", codecName(configs.at(0).codec)), video);
}

std::vector<Image> StreamClient::pictures(std::size_t first, std::size_t end, int shrink) const {
    return decode(first, end, shrink, 0);
}

Image StreamClient::picture(std::size_t index) const {
    std::size_t keyframe = index;
    while (!frames.at(keyframe).keyframe) --keyframe;
    return decode(keyframe, index + 1, 1, index - keyframe).at(0);
}

std::vector<Image> StreamClient::decode(std::size_t first, std::size_t end, int shrink, std::size_t skipped) const {
    const VideoConfig& config = configOf(frames.at(std::min(end, frames.size()) - 1));
    const auto width = static_cast<int>(config.width / shrink);
    const auto height = static_cast<int>(config.height / shrink);
    const Result result =
        sandbox_.run({"ffmpeg", "-v", "error", "-f", std::string(codecName(config.codec)), "-i", videoFile(first, end),
                      "-vsync", "drop", "-vf", fmt::format("select=gte(n\\,{}),scale={}:{}", skipped, width, height),
                      "-f", "rawvideo", "-pix_fmt", "bgra", "-"});
    if (result.status != 0 || !result.errors.empty()) throw std::runtime_error("ffmpeg: " + result.errors);
    std::vector<Image> images;
    for (ByteReader reader(asBytes(result.output)); reader.remaining() > 0;) {
        images.push_back({width, height, toBytes(reader.take(std::size_t{4} * width * height))});
    }
    return images;
}

} // namespace tolvi::test
