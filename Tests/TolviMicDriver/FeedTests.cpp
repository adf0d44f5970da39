#include "Support/MicrophonePort.h"
#include "Support/Waiting.h"
#include "TolviBase/System/ScopeExit.h"
#include "TolviMicDriver/Feed.h"
#include "TolviMicDriver/Reader.h"

#include <thread>

#include <arpa/inet.h>
#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using testing::Each;
using Samples = std::vector<std::int16_t>;

Bytes audio(const Samples& samples, std::uint8_t flags = 0) {
    Bytes datagram(TLMIC_MAX_BYTES);
    datagram.resize(
        tlmic_encode_audio(datagram.data(), datagram.size(), 0x0102, flags, samples.data(), samples.size()));
    return datagram;
}

Bytes changed(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes.resize(std::max(bytes.size(), at + 1));
    bytes[at] = value;
    return bytes;
}

TEST(MicDatagrams, HaveTheirLayouts) {
    EXPECT_EQ(audio({0x1234, -2}, 2), (Bytes{'T', 'L', 'M', 'C', 1, 2, 1, 2, 0, 2, 0, 0, 0x34, 0x12, 0xFE, 0xFF}));
    EXPECT_EQ(audio(Samples(961)), Bytes{});

    Bytes reply(16, 0xAA);
    EXPECT_EQ(tlmic_encode_reply(reply.data(), 15, 1, 2, 258), 0);
    EXPECT_EQ(tlmic_encode_reply(reply.data(), 16, 1, 2, 258), 16);
    EXPECT_EQ(reply, (Bytes{'T', 'L', 'M', 'R', 1, 1, 0, 0, 0, 0, 0, 2, 0, 0, 1, 2}));
    std::uint32_t datagrams = 0;
    EXPECT_FALSE(tlmic_parse_reply(reply.data(), 15, nullptr, nullptr, &datagrams));
    EXPECT_TRUE(tlmic_parse_reply(reply.data(), 16, nullptr, nullptr, &datagrams));
    EXPECT_EQ(datagrams, 258);
}

TEST(MicDatagrams, AreAcceptedOnlyWhenExact) {
    Bytes probe(8);
    tlmic_encode_probe(probe.data(), probe.size());
    const Bytes full = audio(Samples(960));
    const std::pair<Bytes, tlmic_kind> cases[] = {
        {probe, TLMIC_PROBE},
        {audio({}), TLMIC_AUDIO},
        {full, TLMIC_AUDIO},
        {changed(probe, 8, 0), TLMIC_REJECTED},
        {changed(probe, 6, 1), TLMIC_REJECTED},
        {changed(probe, 4, 2), TLMIC_REJECTED},
        {changed(probe, 3, 'C'), TLMIC_REJECTED},
        {changed(full, 11, 1), TLMIC_REJECTED},
        {changed(full, 1932, 0), TLMIC_REJECTED},
        {changed(changed(full, 1933, 0), 9, 961 & 0xFF), TLMIC_REJECTED},
        {changed(audio({1}), 9, 2), TLMIC_REJECTED},
    };
    for (int i = 0; const auto& [bytes, kind] : cases)
        EXPECT_EQ(tlmic_parse(bytes.data(), bytes.size(), nullptr), kind) << i++;
}

TEST(MicDatagrams, OnlyLoopbackIsHeard) {
    const auto isHeard = [](const char* host) {
        sockaddr_in v4{.sin_family = AF_INET};
        sockaddr_in6 v6{.sin6_family = AF_INET6};
        if (inet_pton(AF_INET, host, &v4.sin_addr) == 1) return tlmic_is_loopback(reinterpret_cast<sockaddr*>(&v4), 16);
        inet_pton(AF_INET6, host, &v6.sin6_addr);
        return tlmic_is_loopback(reinterpret_cast<sockaddr*>(&v6), sizeof v6);
    };
    for (const char* host : {"127.0.0.2", "::1", "::ffff:127.0.0.1"}) EXPECT_TRUE(isHeard(host)) << host;
    for (const char* host : {"192.168.1.10", "::ffff:10.0.0.1", "fe80::1"}) EXPECT_FALSE(isHeard(host)) << host;
}

struct MicReader : testing::Test {
    static constexpr std::uint64_t millisecond = 1'000'000;

    void handle(const Bytes& datagram) {
        tlmic_shared_handle(shared, datagram.data(), datagram.size(), now, nullptr, 0);
    }
    void queue(int count, std::int16_t value = 16384) {
        for (; count > 0; count -= 960) handle(audio(Samples(std::min(count, 960), value)));
    }
    tlmic_pull pull(std::uint32_t frames = 512) {
        out.assign(frames, 9);
        return tlmic_reader_pull(&reader, shared, out.data(), frames, now);
    }
    std::uint32_t queued() const { return tlmic_ring_available(tlmic_shared_ring(shared)); }
    ~MicReader() override { tlmic_shared_destroy(shared); }

    tlmic_shared* shared = tlmic_shared_create();
    tlmic_reader reader{};
    std::uint64_t now = 1000 * millisecond;
    std::vector<float> out;
};

TEST_F(MicReader, PrimesPlaysAndPrimesAgainAfterAnUnderrun) {
    EXPECT_EQ(pull(), TLMIC_PULL_IDLE);
    queue(991);
    EXPECT_EQ(pull(), TLMIC_PULL_PRIMING);
    EXPECT_THAT(out, Each(0));
    queue(1);
    EXPECT_EQ(pull(), TLMIC_PULL_FULL);
    EXPECT_THAT(out, Each(0.5));

    EXPECT_EQ(pull(), TLMIC_PULL_SHORT);
    EXPECT_EQ(out[479], 0.5);
    EXPECT_THAT(std::vector(out.begin() + 480, out.end()), Each(0));
    EXPECT_EQ(tlmic_shared_underruns(shared), 1);
    queue(600);
    EXPECT_EQ(pull(), TLMIC_PULL_PRIMING);
}

TEST_F(MicReader, CapsTheLatency) {
    for (const auto& [frames, before, after] :
         {std::array{512, 2880, 2368}, {512, 2881, 480}, {4096, 4577, 480}, {48000, 48960, 0}}) {
        tlmic_reader_reset(&reader, shared);
        queue(before);
        EXPECT_EQ(pull(frames), TLMIC_PULL_FULL);
        EXPECT_EQ(queued(), after) << before;
    }
}

TEST_F(MicReader, DropsWhatIsStaleOrCameBeforeAReset) {
    queue(2000);
    now += 200 * millisecond;
    EXPECT_EQ(pull(), TLMIC_PULL_FULL);
    now += 1;
    EXPECT_EQ(pull(), TLMIC_PULL_IDLE);
    EXPECT_EQ(queued(), 0);

    queue(1500);
    handle(audio({1, 2, 3}, TLMIC_FLAG_RESET));
    queue(1000, -32768);
    EXPECT_EQ(pull(), TLMIC_PULL_FULL);
    EXPECT_THAT(out, Each(-1));
    handle(audio({}, TLMIC_FLAG_RESET));
    EXPECT_EQ(pull(), TLMIC_PULL_IDLE);
}

TEST(MicRing, KeepsOrderBetweenTwoThreadsAcrossManyWraps) {
    constexpr std::uint32_t total = 500'000;
    tlmic_ring* ring = tlmic_ring_create();
    std::thread writer([ring] {
        Samples samples(947);
        for (std::uint32_t sent = 0; sent < total; std::this_thread::yield()) {
            for (std::uint32_t i = 0; i < 947; ++i) samples[i] = static_cast<std::int16_t>(sent + i);
            sent += tlmic_ring_write(ring, samples.data(), std::min(947U, total - sent));
        }
    });
    int wrong = 0;
    std::array<float, 511> out{};
    for (std::uint32_t seen = 0; seen < total; std::this_thread::yield()) {
        for (const float sample : std::span(out).first(tlmic_ring_read(ring, out.data(), 511))) {
            wrong += sample * 32768 != static_cast<std::int16_t>(seen++);
        }
    }
    writer.join();
    tlmic_ring_destroy(ring);
    EXPECT_EQ(wrong, 0);
}

TEST_F(MicReader, IsFedByDatagramsWhileItPulls) {
    tlmic_feed* feed = tlmic_feed_start(shared, 0);
    const ScopeExit stop([&] { tlmic_feed_stop(feed); });
    const MicrophoneSender sender(tlmic_feed_port(feed));
    sender.send(changed(audio(Samples(960)), 1999, 0));
    for (const Bytes& datagram : {audio({}, TLMIC_FLAG_RESET), audio(Samples(960, 8192)), audio(Samples(960, 8192))}) {
        sender.send(datagram);
    }
    now = 0;
    EXPECT_TRUE(eventually([&] { return pull() == TLMIC_PULL_FULL; }));
    EXPECT_THAT(out, Each(0.25));

    std::optional<MicrophoneSender::Reply> reply;
    ASSERT_TRUE(eventually([&] { return reply = sender.probe(); }));
    EXPECT_EQ(reply->datagrams, 3);
}

} // namespace
} // namespace tolvi::test
