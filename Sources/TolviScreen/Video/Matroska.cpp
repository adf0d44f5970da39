#include "TolviScreen/Video/Matroska.h"

namespace tolvi::Matroska {
namespace {

enum Id : std::uint32_t {
    ebml = 0x1A45DFA3,
    docType = 0x4282,
    docTypeVersion = 0x4287,
    docTypeReadVersion = 0x4285,
    segment = 0x18538067,
    info = 0x1549A966,
    timestampScale = 0x2AD7B1,
    muxingApp = 0x4D80,
    writingApp = 0x5741,
    tracks = 0x1654AE6B,
    trackEntry = 0xAE,
    trackNumber = 0xD7,
    trackUid = 0x73C5,
    trackType = 0x83,
    codecId = 0x86,
    codecPrivate = 0x63A2,
    video = 0xE0,
    pixelWidth = 0xB0,
    pixelHeight = 0xBA,
    frameCluster = 0x1F43B675,
    timestamp = 0xE7,
    simpleBlock = 0xA3,
};

/// Marks a size as eight bytes long.
constexpr std::uint64_t longSize = std::uint64_t{1} << 56;
constexpr std::uint64_t unknownSize = 2 * longSize - 1;

Bytes joined(std::initializer_list<Bytes> parts) {
    ByteWriter writer;
    for (const Bytes& part : parts) writer.append(part);
    return writer.take();
}

Bytes opening(Id id, std::uint64_t size) {
    Bytes bytes = ByteWriter().put<std::uint32_t>(id).put<std::uint64_t>(size).take();
    while (bytes.front() == 0) bytes.erase(bytes.begin());
    return bytes;
}

Bytes element(Id id, std::initializer_list<Bytes> children) {
    const Bytes content = joined(children);
    return joined({opening(id, longSize | content.size()), content});
}

Bytes number(Id id, std::uint64_t value) {
    return element(id, {ByteWriter().put<std::uint64_t>(value).take()});
}

Bytes text(Id id, std::string_view value) {
    return element(id, {toBytes(value)});
}

/// ISO 14496-15's record, for units with four-byte lengths.
Bytes decoderRecord(const Bytes& sequence, const Bytes& picture) {
    const auto sized = [](const Bytes& set) {
        return ByteWriter().put<std::uint16_t>(static_cast<std::uint16_t>(set.size())).append(set).take();
    };
    return joined({{1, sequence[1], sequence[2], sequence[3], 0xFF, 0xE1}, sized(sequence), {1}, sized(picture)});
}

} // namespace

std::optional<Bytes> head(const VideoConfig& config) {
    const std::vector<Bytes>& sets = config.parameterSets;
    if (config.codec != VideoCodec::h264 || sets.size() != 2 || sets[0].size() < 4) return std::nullopt;
    constexpr std::uint64_t nanosecondsPerTick = 1'000'000;
    const Bytes track =
        element(trackEntry, {number(trackNumber, 1), number(trackUid, 1), number(trackType, 1),
                             text(codecId, "V_MPEG4/ISO/AVC"), element(codecPrivate, {decoderRecord(sets[0], sets[1])}),
                             element(video, {number(pixelWidth, config.width), number(pixelHeight, config.height)})});
    return joined({element(ebml, {text(docType, "matroska"), number(docTypeVersion, 2), number(docTypeReadVersion, 2)}),
                   opening(segment, unknownSize),
                   element(info, {number(timestampScale, nanosecondsPerTick), text(muxingApp, "Tolvi"),
                                  text(writingApp, "Tolvi")}),
                   element(tracks, {track})});
}

Bytes cluster(const VideoFrame& frame, std::uint64_t timeMs) {
    // Track 1, no offset from the cluster's time, and the flags.
    const Bytes blockHead{0x81, 0, 0, frame.keyframe ? std::uint8_t{0x80} : std::uint8_t{0}};
    return element(frameCluster, {number(timestamp, timeMs), element(simpleBlock, {blockHead, frame.data})});
}

} // namespace tolvi::Matroska
