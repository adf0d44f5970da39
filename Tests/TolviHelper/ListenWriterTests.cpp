#include "TolviHelper/Sound/ListenWriter.h"

#include <gtest/gtest.h>

namespace tolvi {
namespace {

TEST(ListenWriter, ASlowHostLosesOnlyAudioAndIsToldOfTheGap) {
    Pipe pipe = Pipe::open();
    ListenWriter writer(pipe.writeEnd.get(), [] {});
    // More than a pipe holds, so the writer is stuck on it.
    writer.send({.payload = Bytes(4 << 20)});
    for (std::uint32_t seq = 0; seq < 40; ++seq) writer.audio({.seq = seq});
    writer.control(Json::object({{"t", "helper.locked"}}));

    ListenPacketReader reader(4 << 20);
    const auto next = [&] {
        for (Bytes chunk(65536);; reader.append(ByteView(chunk).first(readSome(pipe.readEnd.get(), chunk)))) {
            if (auto packet = reader.next()) return *packet;
        }
    };
    next();
    for (std::uint32_t seq = 0; seq < 31; ++seq) EXPECT_EQ(next(), ListenAudio{.seq = seq}.packet());
    EXPECT_EQ(next().type(), ListenPacketType::control);
    for (const std::uint32_t seq : {40, 41}) {
        writer.audio({.seq = seq});
        EXPECT_EQ(next(), (ListenAudio{.seq = seq, .discontinuity = seq == 40}.packet()));
    }
}

} // namespace
} // namespace tolvi
