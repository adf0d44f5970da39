#include "Support/Hex.h"
#include "TolviListen/Protocol/ListenAudio.h"
#include "TolviListen/Protocol/ListenConfig.h"
#include "TolviListen/Sound/ListenASC.h"
#include "TolviListen/Sound/ListenPCM.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <gmock/gmock.h>

namespace tolvi {
namespace {

using test::hex;
using testing::StrEq;
using testing::ThrowsMessage;

TEST(ListenPacket, TheReaderTakesAnyPiecesAndStopsForGoodAtAHugeHeader) {
    ListenPacketReader reader;
    for (const std::uint8_t byte : hex("070100000002abcd")) {
        EXPECT_FALSE(reader.next());
        reader.append(Bytes{byte});
    }
    reader.append(hex("080000000000040000010000"));
    const auto packets = reader.drain();
    EXPECT_THAT(packets, testing::ElementsAre(ListenPacket{7, 1, hex("abcd")}, ListenPacket{8}));
    EXPECT_FALSE(packets.at(0).type());
    EXPECT_EQ(reader.buffered(), 6);

    ListenPacketReader strict;
    strict.append(hex("040000010001"));
    EXPECT_THROW(strict.next(), ListenProtocolError);
    EXPECT_THROW(strict.next(), ListenProtocolError);
}

TEST(ListenPacket, JsonIsLimitedBothWays) {
    const auto ofSize = [](std::size_t size) { return Json::object({{"t", std::string(size - 8, 'x')}}); };
    EXPECT_TRUE(ListenPacket::control(ofSize(4096)).value().object());
    EXPECT_FALSE(ListenPacket::control(ofSize(4097)));
    EXPECT_FALSE((ListenPacket{6, 0, toBytes(ofSize(4097).text())}.object()));
    EXPECT_EQ(asText(ListenPacket::bye(std::string(5000, 'x')).payload), R"({"reason":"protocol"})");
}

TEST(ListenRecords, HaveTheirWireFormAndRefuseDamage) {
    EXPECT_EQ(ListenConfig().payload(), hex("01020000bb8001e00000001770000000"));
    const ListenConfig aac{.codec = ListenCodec::aacEld, .configId = 7, .asc = hex("f8f0")};
    EXPECT_EQ(ListenConfig::parse(hex("02020000bb8001e000070001f4000002f8f0")), aac);
    const std::pair<const char*, const char*> damaged[] = {
        {"01020000bb8001e000000017700000", "config header"},
        {"03020000bb8001e00000001770000000", "config header"},
        {"01020000bb8001e0000000177000000000", "config fields"},
        {"01030000bb8001e00000001770000000", "config fields"},
        {"010200001f3f01e00000001770000000", "config fields"},
        {"01020000bb8010010000001770000000", "config fields"},
        {"02020000bb8001e00000001770000001f8", "config needs an AudioSpecificConfig"}};
    for (const auto& row : damaged) {
        EXPECT_THAT([&] { ListenConfig::parse(hex(row.first)); },
                    ThrowsMessage<ListenProtocolError>(StrEq(row.second)));
    }

    EXPECT_EQ((ListenAudio{1, 2, 3, 70000, true, true, {9}}.packet().encoded()),
              hex("0403000000100000000100000000000000020003ffff"));
    for (const ListenAudio& audio :
         {ListenAudio{1, 2, 3, 70000, true, true, {9}}, ListenAudio{4, 5, 6, 480, false, false, {7, 8}}})
        EXPECT_EQ(audio.encoded(), audio.packet().encoded());
    EXPECT_THROW(ListenAudio::parse({4, 0, Bytes(15)}), ListenProtocolError);
    EXPECT_EQ(ListenPCM::encode(SoundSamples{1, -1, 0.5, -0.5, 2, NAN}), hex("ff7f0080004000c0ff7fff7f"));
    // Four and more are taken at once, and round and saturate alike, halves away from zero in either half.
    EXPECT_EQ(ListenPCM::encode(SoundSamples{1, -1, 0.5, -0.5, 2, NAN, -2, 1e-5F, -1e-5F, 0.25F}),
              hex("ff7f0080004000c0ff7fff7f0080000000000020"));
    EXPECT_EQ(ListenPCM::encode(SoundSamples{-0x1.8p-15F, -0x1.7ffffep-15F, 0x1.fffffep-2F, 0.5F, -0.5F}),
              hex("feffffffff3f004000c0"));
    EXPECT_EQ(ListenPCM::decode(hex("0080ff7f01")), (SoundSamples{-1, 1}));
}

TEST(ListenPCM, RoundsAsTheExactProductWouldAcrossEveryExponent) {
    // The sample times its half's scale, which a double holds exactly, rounded halves away from zero and saturated.
    const auto exact = [](float value) {
        const double scaled = double{value} * (value < 0 ? 32768 : 32767);
        return value != value
                   ? 32767
                   : static_cast<int>(std::clamp(std::trunc(scaled + std::copysign(0.5, scaled)), -32768.0, 32767.0));
    };
    SoundSamples samples;
    for (std::uint64_t bits = 0; bits < std::uint64_t{1} << 32; bits += 4093)
        samples.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    const Bytes encoded = ListenPCM::encode(samples);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < samples.size(); ++i)
        wrong += static_cast<std::int16_t>(encoded[2 * i] | encoded[2 * i + 1] << 8) != exact(samples[i]);
    EXPECT_EQ(wrong, 0U);
}

TEST(ListenASC, IsFoundOnlyInAWholeDescriptor) {
    const Bytes cookie = hex("038080802200000004808080144015"
                             "0000000000000000000000"
                             "0580808002f8f0068080800102");
    EXPECT_EQ(ListenASC::esds(hex("f8f0")), cookie);
    EXPECT_EQ(ListenASC::extract(cookie), hex("f8f0"));
    for (const char* other : {"", "0502f8f0", "03050000", "03000000000509f8"})
        EXPECT_EQ(ListenASC::extract(hex(other)), hex(other));
}

} // namespace
} // namespace tolvi
