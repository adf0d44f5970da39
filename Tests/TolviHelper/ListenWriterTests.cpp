#include "TolviHelper/Sound/ListenWriter.h"

#include <array>
#include <future>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

namespace tolvi {
namespace {

/// The host's end and the helper's end of its standard output: a pipe, or a socket as a host may make it.
std::pair<FileDescriptor, FileDescriptor> hostAndHelper(bool isSocket) {
    if (!isSocket) {
        Pipe pipe = Pipe::open();
        return {std::move(pipe.readEnd), std::move(pipe.writeEnd)};
    }
    std::array<int, 2> ends{};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0) throw std::runtime_error("socketpair");
    return {FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

TEST(ListenWriter, ASlowHostLosesOnlyAudioAndIsToldOfTheGap) {
    for (const bool isSocket : {false, true}) {
        SCOPED_TRACE(isSocket ? "socket" : "pipe");
        auto [host, helper] = hostAndHelper(isSocket);
        const int flags = fcntl(helper.get(), F_GETFL);
        ListenWriter writer(helper.get(), [] {});
        // More than a pipe or a socket holds, so the writer is stuck on it.
        writer.send({.payload = Bytes(4 << 20)});
        for (std::uint32_t seq = 0; seq < 40; ++seq) writer.audio({.seq = seq});
        writer.control(Json::object({{"t", "helper.locked"}}));

        ListenPacketReader reader(4 << 20);
        const auto next = [&] {
            for (Bytes chunk(65536);; reader.append(ByteView(chunk).first(readSome(host.get(), chunk)))) {
                if (auto packet = reader.next()) return *packet;
            }
        };
        EXPECT_EQ(next().payload.size(), std::size_t{4 << 20});
        for (std::uint32_t seq = 0; seq < 31; ++seq) EXPECT_EQ(next(), ListenAudio{.seq = seq}.packet());
        EXPECT_EQ(next().type(), ListenPacketType::control);
        // A host that keeps up gets each packet at once, whole, in order.
        for (const std::uint32_t seq : {40, 41, 42}) {
            writer.audio({.seq = seq});
            EXPECT_EQ(next(), (ListenAudio{.seq = seq, .discontinuity = seq == 40}.packet()));
        }
        std::promise<void> done;
        writer.finish([&] { done.set_value(); });
        done.get_future().wait();
        EXPECT_EQ(fcntl(helper.get(), F_GETFL), flags) << "the descriptor is left as it was found";
    }
}

} // namespace
} // namespace tolvi
