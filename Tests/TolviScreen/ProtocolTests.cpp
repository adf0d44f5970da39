#include "Support/Hex.h"
#include "TolviScreen/Protocol/ClockSync.h"
#include "TolviScreen/Protocol/FrameAck.h"
#include "TolviScreen/Protocol/ScreenCrypto.h"
#include "TolviScreen/Protocol/VideoConfig.h"
#include "TolviScreen/Protocol/VideoFrame.h"

#include <cmath>

#include <gmock/gmock.h>

namespace tolvi {
namespace {

using test::hex;

auto throwsReason(const char* reason) {
    return testing::ThrowsMessage<ScreenProtocolError>(testing::StrEq(reason));
}

TEST(ScreenPacket, BoundsItsJson) {
    const auto ofLength = [](std::size_t bytes) { return Json::object({{"t", std::string(bytes - 8, 'x')}}); };
    EXPECT_TRUE(ScreenPacket::control(ofLength(16384)).value().object());
    EXPECT_FALSE(ScreenPacket::control(ofLength(16385)));
    EXPECT_FALSE((ScreenPacket{6, 0, toBytes(ofLength(16385).text())}.object()));
    EXPECT_FALSE(ScreenPacket::control(Json::object({{"t", NAN}})));
    EXPECT_EQ(asText(ScreenPacket::bye("a/b", "m").payload), R"({"message":"m","reason":"a\/b"})");
    EXPECT_EQ(asText(ScreenPacket::bye("r", std::string(20000, 'm')).payload), R"({"reason":"error"})");
}

TEST(ScreenPacketReader, JoinsPiecesAndStopsAtAnOversizeHeader) {
    const std::vector<ScreenPacket> sent{{10, 3, {1, 2}}, {0, 0, {}}, {4, 1, Bytes(40000, 7)}, {5, 0, Bytes(40000, 8)}};
    ByteWriter writer;
    for (const ScreenPacket& packet : sent) writer.append(packet.encoded());
    const Bytes bytes = writer.append(sent[0].encoded()).take();
    for (const std::size_t step : {1, 7, 80023}) {
        ScreenPacketReader reader(40000);
        std::vector<ScreenPacket> read;
        for (ByteReader rest(bytes); rest.remaining() > 0;) {
            reader.append(rest.take(std::min(step, rest.remaining())));
            std::ranges::move(reader.drain(), std::back_inserter(read));
        }
        EXPECT_EQ(read.back(), sent[0]);
        EXPECT_FALSE(read.back().type());
        read.pop_back();
        EXPECT_TRUE(read == sent) << step;
        EXPECT_EQ(reader.held(), 0U);

        reader.append(hex("0400 00009c41"));
        EXPECT_THROW(reader.drain(), ScreenProtocolError);
        EXPECT_THROW(reader.next(), ScreenProtocolError);
    }
}

TEST(VideoConfig, HasItsLayoutAndNamesWhatIsWrong) {
    const VideoConfig config{VideoCodec::h264, 1920, 1080, 258, {{0x67, 1}, {0x68}}};
    EXPECT_EQ(config.packet().encoded(), hex("0300 00000010 0100 0780 0438 0102 02 00026701 000168"));
    EXPECT_EQ(VideoConfig::parse(hex("01ff 0780 0438 0102 02 00026701 000168 ffff")), config);
    EXPECT_EQ((VideoConfig{VideoCodec::hevc, 70000, -5, 0, {}}.payload()), hex("0200 ffff 0000 0000 00"));

    const std::pair<const char*, const char*> cases[] = {
        {"0100 0001 0001 0001", "config header"},
        {"0300 0001 0001 0001 02", "config header"},
        {"0100 0001 0000 0001 02", "config counts"},
        {"0100 0001 0001 0001 09", "config counts"},
        {"0100 0001 0001 0001 02 000167 00", "config set length"},
        {"0100 0001 0001 0001 02 0000", "config set"},
        {"0100 0001 0001 0001 02 000267", "config set"},
        {"0200 0001 0001 0001 02 000140 000142", "config needs 3 parameter sets"},
    };
    for (const auto& one : cases) EXPECT_THAT([&] { VideoConfig::parse(hex(one.first)); }, throwsReason(one.second));
}

TEST(VideoFrame, HasItsLayoutAndItsBounds) {
    const Bytes unit{0x65, 9};
    const VideoFrame frame{{1, 2, 3, 4, true, true}, NALUnits::join({unit})};
    const Bytes wire = hex("0403 0000001a 00000001 0000000000000002 00000003 0004 0000 000000026509");
    EXPECT_EQ(frame.packet().encoded(), wire);
    EXPECT_EQ(VideoFrame::packetBytes(frame, {unit}), wire);
    EXPECT_EQ(VideoFrame::fromPacketBytes(wire), frame);
    EXPECT_THAT([] { VideoFrame::parse({4, 0, Bytes(20)}); }, throwsReason("frame"));

    EXPECT_FALSE(VideoFrame::packetBytes(frame, {}));
    EXPECT_EQ(VideoFrame::packetBytes(frame, {Bytes(4194280)}).value().size(), 4194310U);
    EXPECT_FALSE(VideoFrame::packetBytes(frame, {Bytes(4194281)}));
    for (const char* cut : {"00000000", "00000002aa", "000000"}) EXPECT_FALSE(NALUnits::split(hex(cut))) << cut;
    EXPECT_EQ((FrameAck{1, 2}.packet().encoded()), hex("0700 00000010 00000001 00000002 ffffffff 00000000"));
}

TEST(ClockSync, TrustsTheOldestQuickestTripAndSurvivesWildTimes) {
    ClockSync sync(2);
    EXPECT_FALSE(sync.latencyUs(0, 0));
    sync.add(0, 0, 2);
    sync.add(1000, 5000, 1101);
    sync.add(1000, 5000, 999);
    sync.add(2000, 9000, 2101);
    EXPECT_EQ(sync.bestRttUs(), 101);
    EXPECT_EQ(sync.offsetUs(), 3950);
    EXPECT_EQ(sync.latencyUs(5000, 1200), 150);

    ClockSync wild(1);
    wild.add(INT64_MIN, INT64_MAX, INT64_MAX);
    EXPECT_EQ(wild.latencyUs(1ULL << 63, 5), INT64_MAX);
}

TEST(SealedChannel, OpensInOrderAndNeverRepeatsANonce) {
    const Crypto::Key key = Crypto::randomKey();
    ScreenCrypto::Channel sender(key);
    ScreenCrypto::Channel receiver(key);
    const Bytes first = sender.seal({});
    const Bytes second = sender.seal(asBytes("two"));
    EXPECT_THROW(receiver.open(second), StreamCrypto::AuthenticationError);
    EXPECT_THAT([&] { receiver.open(Bytes(15)); }, throwsReason("sealed message too short"));
    EXPECT_EQ(receiver.open(first), Bytes());
    EXPECT_EQ(receiver.open(second), toBytes("two"));

    ScreenCrypto::Channel old(key, UINT64_MAX - 1);
    old.seal({});
    EXPECT_THAT([&] { old.seal({}); }, throwsReason("channel exhausted"));
}

} // namespace
} // namespace tolvi
