// The binary streams: screen, sound, microphone and camera packets with their records, the camera feed, the
// microphone's datagrams and sealed messages.

#include "FuzzInput.h"
#include "TolviBase/Values/StreamCrypto.h"
#include "TolviCamera/CameraFeed.h"
#include "TolviListen/Camera/CameraRecords.h"
#include "TolviListen/Microphone/MicConfig.h"
#include "TolviListen/Protocol/ListenAudio.h"
#include "TolviListen/Protocol/ListenConfig.h"
#include "TolviMicDriver/Datagrams.h"
#include "TolviScreen/Agent/AgentModels.h"
#include "TolviScreen/Input/InputRecord.h"
#include "TolviScreen/Protocol/FrameAck.h"
#include "TolviScreen/Protocol/VideoConfig.h"
#include "TolviScreen/Protocol/VideoFrame.h"

#include <algorithm>

namespace tolvi::fuzz {
namespace {

/// The packets before the first error, and whether there was one.
template <class Reader, class Error>
auto readPackets(Reader reader, const std::vector<ByteView>& chunks) {
    std::vector<std::remove_cvref_t<decltype(*reader.next())>> packets;
    for (const ByteView chunk : chunks) {
        reader.append(chunk);
        try {
            while (auto packet = reader.next()) packets.push_back(std::move(*packet));
        } catch (const Error&) {
            return std::pair(packets, true);
        }
    }
    return std::pair(packets, false);
}

template <class Reader, class Error>
auto readWholeAndInPieces(ByteView bytes, std::size_t maxPayload) {
    const auto whole = readPackets<Reader, Error>(Reader(maxPayload), {bytes});
    expect(readPackets<Reader, Error>(Reader(maxPayload), pieces(bytes)) == whole);
    return whole.first;
}

template <class Error, class Parse>
void orError(Parse parse) {
    try {
        parse();
    } catch (const Error&) {
    }
}

/// The phone's touches, keys and text, as the stream reads them.
void phoneInput(ByteView payload) {
    const auto records = InputRecord::records(payload);
    if (!records) return;
    TextJoiner joiner;
    for (const InputRecord& record : *records) {
        expect(InputRecord::decode(record.encoded(), 0) == record);
        if (record.kind == InputKind::text) static_cast<void>(joiner.push(static_cast<std::uint16_t>(record.a)));
    }
    if (const auto packet = InputRecord::packet(*records)) expect(InputRecord::records(packet->payload) == records);
}

void screenPackets(ByteView bytes) {
    // A small ceiling lets the fuzzer reach it.
    for (const ScreenPacket& packet : readWholeAndInPieces<ScreenPacketReader, ScreenProtocolError>(bytes, 4096)) {
        switch (packet.type().value_or(ScreenPacketType::hello)) {
        case ScreenPacketType::config:
            orError<ScreenProtocolError>([&] {
                const VideoConfig config = VideoConfig::parse(packet.payload);
                expect(VideoConfig::parse(config.payload()) == config);
            });
            break;
        case ScreenPacketType::frame:
            orError<ScreenProtocolError>([&] {
                const VideoFrame frame = VideoFrame::parse(packet);
                static_cast<void>(NALUnits::split(frame.data));
                static_cast<void>(NALUnits::isKeyframe(frame.data, VideoCodec::hevc));
            });
            break;
        case ScreenPacketType::ack:
            if (const auto ack = FrameAck::parse(packet.payload)) expect(FrameAck::parse(ack->packet().payload) == ack);
            break;
        case ScreenPacketType::input: phoneInput(packet.payload); break;
        default:
            if (const auto message = packet.object()) {
                static_cast<void>(AgentSnapshot::request(*message));
                static_cast<void>(AgentHit::request(*message));
            }
        }
    }
}

void soundPackets(ByteView bytes) {
    for (const ListenPacket& packet : readWholeAndInPieces<ListenPacketReader, ListenProtocolError>(bytes, 4096)) {
        switch (packet.rawType) {
        case CameraProtocol::config:
            orError<ListenProtocolError>([&] { static_cast<void>(ListenConfig::parse(packet.payload)); });
            static_cast<void>(MicConfig::parse(packet.payload));
            if (const auto config = CameraConfig::parse(packet.payload)) {
                expect(CameraConfig::parse(config->payload()) == config);
            }
            break;
        case CameraProtocol::frame:
            orError<ListenProtocolError>([&] { static_cast<void>(ListenAudio::parse(packet)); });
            static_cast<void>(CameraFrame::frameId(packet));
            static_cast<void>(CameraFrame::configId(packet));
            break;
        case CameraProtocol::ack: static_cast<void>(CameraAck::parse(packet.payload)); break;
        default: static_cast<void>(packet.object());
        }
    }
}

std::pair<std::vector<CameraFeedFrame>, bool> readFeed(const std::vector<ByteView>& chunks) {
    CameraFeedReader reader;
    std::vector<CameraFeedFrame> frames;
    for (const ByteView chunk : chunks) {
        reader.append(chunk);
        try {
            for (CameraFeedFrame& frame : reader.drain()) frames.push_back(std::move(frame));
        } catch (CameraFeedError) {
            return {frames, true};
        }
    }
    return {frames, false};
}

void cameraFeed(ByteView bytes) {
    const auto whole = readFeed({bytes});
    const auto cut = readFeed(pieces(bytes));
    // A bad record loses the frames that came with it in the same read, and ends the feed.
    expect(cut.second == whole.second && cut.first.size() >= whole.first.size() &&
           std::equal(whole.first.begin(), whole.first.end(), cut.first.begin()));
    if (!whole.second) expect(cut.first == whole.first);
    for (const CameraFeedFrame& frame : whole.first) expect(readFeed({frame.encoded()}).first.at(0) == frame);
}

void microphoneDatagram(ByteView bytes) {
    tlmic_audio audio{};
    if (tlmic_parse(bytes.data(), bytes.size(), &audio) == TLMIC_AUDIO) {
        expect(audio.count <= TLMIC_MAX_SAMPLES);
        expect(audio.samples >= bytes.data() &&
               audio.samples + 2 * std::size_t{audio.count} <= bytes.data() + bytes.size());
    }
    std::uint8_t reading = 0;
    std::uint32_t underruns = 0;
    std::uint32_t datagrams = 0;
    static_cast<void>(tlmic_parse_reply(bytes.data(), bytes.size(), &reading, &underruns, &datagrams));
}

void sealedMessage(ByteView bytes) {
    StreamCrypto::SealedChannel<ScreenProtocolError> channel(Crypto::Key{});
    try {
        static_cast<void>(channel.open(bytes));
    } catch (const StreamCrypto::AuthenticationError&) {
        expect(channel.counter() == 0);
    } catch (const ScreenProtocolError&) {
        expect(channel.counter() == 0);
    }
}

} // namespace
} // namespace tolvi::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tolvi::fuzz;
    return serve(data, size, {screenPackets, soundPackets, cameraFeed, microphoneDatagram, sealedMessage});
}
