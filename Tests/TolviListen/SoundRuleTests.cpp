#include "Support/TemporaryFolder.h"
#include "TolviListen/Sound/ListenFramer.h"
#include "TolviListen/Sound/ListenJitterBuffer.h"
#include "TolviListen/Sound/ListenMuteRecord.h"
#include "TolviListen/Sound/ListenMuteState.h"
#include "TolviListen/Sound/ListenOptions.h"
#include "TolviListen/Sound/ListenTone.h"

#include <gmock/gmock.h>

namespace tolvi {
namespace {

using testing::ElementsAre;

TEST(ListenOptions, TakeOnlyExactValues) {
    EXPECT_EQ(ListenStreamOptions::parse({}), ListenStreamOptions{});
    EXPECT_EQ(ListenStreamOptions::parse(
                  Words{"--codec", "aac-eld", "--bitrate", "+2000000", "--mute", "1", "--app", "a.b-c"}),
              (ListenStreamOptions{.app = "a.b-c", .codec = ListenCodec::aacEld, .bitrate = 2000000, .mute = true}));
    const Words refused[] = {{"--bitrate", "31999"},
                             {"--bitrate", "1e5"},
                             {"--bitrate"},
                             {"--codec", "eld"},
                             {"--frame-ms", "010"},
                             {"--app", "-a"},
                             {"--app", std::string(156, 'a')},
                             {"--mute", "0", "--mute", "1"},
                             {"--source", "synthetic", "--app", "a"}};
    for (const Words& words : refused) EXPECT_FALSE(ListenStreamOptions::parse(words)) << words.back();
    EXPECT_FALSE(ListenMuteRestoreOptions::parse(Words{"--muted", "1", "--device", "X"}));
    EXPECT_FALSE(ListenMuteRestoreOptions::parse(Words{"--device", "a\tb", "--muted", "1"}));
    EXPECT_FALSE(ListenReceiveOptions::parse(Words{"--json", "--via"}));
}

TEST(ListenFramer, LosesTheUnfinishedFrameOnlyAtARealGap) {
    for (const std::uint64_t startUs : {30833, 30834}) {
        ListenFramer framer(480, 48000);
        EXPECT_EQ(framer.push(SoundSamples(2000), 2, 0).at(1).captureUs, 10000);
        EXPECT_EQ(framer.push(SoundSamples(880), 2, startUs).size(), startUs == 30833 ? 1 : 0);
    }
    ListenFramer framer(2, 48000);
    EXPECT_THAT(framer.push(SoundSamples{1, 2, 3, 4, 5, 6, 7}, 3, 0).at(0).samples, ElementsAre(1, 2, 4, 5));
    EXPECT_THAT(framer.push({{1, 2}}, 0).at(0).samples, ElementsAre(1, 1, 2, 2));
}

TEST(ListenToneSchedule, SkipsWhatAStallMissed) {
    using Frame = ListenToneSchedule::Frame;
    ListenToneSchedule schedule(1000, 10000, 3);
    EXPECT_THAT(schedule.due(999), ElementsAre());
    EXPECT_THAT(schedule.due(1000), ElementsAre(Frame{0, 1000}));
    EXPECT_THAT(schedule.due(55000), ElementsAre(Frame{3, 31000}, Frame{4, 41000}, Frame{5, 51000}));
    EXPECT_THAT(schedule.due(55000), ElementsAre());
}

TEST(ListenFrameQueue, TimesDoNotDriftWithLongerPacketsOrALostFrame) {
    ListenFrameQueue queue(48000);
    for (std::uint64_t i = 0; i < 17; ++i) queue.enqueue({i * 10000, false, 480});
    queue.dropNewest(480);
    for (int i = 0; i < 15; ++i)
        EXPECT_NEAR(static_cast<double>(queue.dequeue(512).value().captureUs), i * 512e6 / 48000, 1);
    EXPECT_FALSE(queue.dequeue(512));
}

TEST(ListenMuteState, AFailedUnmuteIsNotReportedAndIsTriedAgain) {
    struct Outputs : SoundOutputs {
        std::vector<RawAudioDevice> devices() override { return {}; }
        std::optional<RawAudioDevice> defaultOutput() override { return RawAudioDevice{.uid = "a", .muted = false}; }
        Outcome setDefault(std::string_view) override { return {}; }
        Outcome setMuted(std::string_view, bool) override { return {answer}; }
        Outcome setVolume(std::string_view, float) override { return {}; }
        Outcome::Kind answer = Outcome::Kind::failed;
    } outputs;
    using enum SoundOutputs::Outcome::Kind;
    std::vector<bool> reports;
    ListenMuteState state(outputs, [&](const auto& report) { reports.push_back(report.on); });

    EXPECT_TRUE(state.set(true));
    EXPECT_THAT(std::exchange(reports, {}), ElementsAre(true, false));
    outputs.answer = done;
    EXPECT_TRUE(state.set(true) && state.set(true));
    outputs.answer = failed;
    EXPECT_FALSE(state.set(false));
    EXPECT_THAT(reports, ElementsAre(true));
    outputs.answer = noSuchDevice;
    EXPECT_TRUE(state.close() && state.set(true));
    EXPECT_THAT(reports, ElementsAre(true, false));
}

TEST(ListenMuteState, KeepsWhatItMutesFromBeforeTheMuteUntilTheOutputIsBack) {
    struct Outputs : SoundOutputs {
        std::vector<RawAudioDevice> devices() override { return {}; }
        std::optional<RawAudioDevice> defaultOutput() override { return RawAudioDevice{.uid = "a", .muted = false}; }
        Outcome setDefault(std::string_view) override { return {}; }
        Outcome setMuted(std::string_view, bool muted) override {
            events.push_back(muted ? "mute" : "unmute");
            return {answer};
        }
        Outcome setVolume(std::string_view, float) override { return {}; }
        Outcome::Kind answer = Outcome::Kind::done;
        std::vector<std::string> events;
    } outputs;
    ListenMuteState state(
        outputs, [](const auto&) {},
        [&](const auto& remembered) { outputs.events.push_back(remembered ? "keep " + remembered->device : "drop"); });

    EXPECT_TRUE(state.set(true));
    outputs.answer = SoundOutputs::Outcome::Kind::failed;
    EXPECT_FALSE(state.set(false));
    outputs.answer = SoundOutputs::Outcome::Kind::done;
    EXPECT_TRUE(state.close());
    EXPECT_THAT(outputs.events, ElementsAre("keep a", "mute", "unmute", "unmute", "drop"));
}

TEST(ListenMuteRecord, IsLeftOnlyOnceItsStreamHasGone) {
    const test::TemporaryFolder folder;
    const ListenMuteRecord::Facts facts{"speakers", false, 42};
    {
        const auto record = ListenMuteRecord::open(folder.path());
        ASSERT_TRUE(record && record->write(facts));
        EXPECT_TRUE(ListenMuteRecord::orphans(folder.path()).empty()) << "its stream still holds it";
    }
    folder.write("audio-mute-7.json", "damaged");
    const auto left = ListenMuteRecord::orphans(folder.path());
    ASSERT_EQ(left.size(), 1U);
    EXPECT_EQ(left[0].first, facts);
    left[0].second.remove();
    EXPECT_TRUE(ListenMuteRecord::orphans(folder.path()).empty());
}

/// One sample is 5 ms and a frame two of them, which hold the low byte of its number.
struct Jitter : testing::Test {
    void push(std::uint32_t seq, std::int64_t arrivalUs = 0, bool discontinuity = false) {
        buffer.push(seq, UINT64_MAX, arrivalUs, discontinuity, SoundSamples(2, static_cast<float>(seq % 256)));
    }
    SoundSamples pull(std::size_t count, std::int64_t nowUs = 0) {
        SoundSamples output(count, -1);
        buffer.pull(output, nowUs);
        return output;
    }

    ListenJitterBuffer buffer{ListenJitterBuffer::Tuning::forCarrier("usb"), 1, 200, 2};
};

TEST_F(Jitter, OrdersConcealsAndRefillsAfterAnUnderrun) {
    for (const std::uint32_t seq : {UINT32_MAX - 1, 1U, 1U}) push(seq);
    EXPECT_THAT(pull(1), ElementsAre(0));
    push(UINT32_MAX);
    EXPECT_THAT(pull(1), ElementsAre(254));
    EXPECT_THAT(pull(4), ElementsAre(254, 255, 255, 0));
    EXPECT_EQ(buffer.pulledCaptureUs(), UINT64_MAX);
    push(0);
    push(9, 0, true);
    EXPECT_THAT(pull(6), ElementsAre(0, 1, 1, 9, 9, 0));
    const auto stats = buffer.stats();
    EXPECT_THAT((std::vector{stats.received, stats.lost, stats.late, stats.underruns}), ElementsAre(6, 1, 1, 1));
    EXPECT_EQ(stats.targetMs, 40);
    for (const std::uint32_t seq : {2, 3, 4}) push(seq, 0, seq == 2);
    EXPECT_THAT(pull(1), ElementsAre(0));
    push(5);
    EXPECT_THAT(pull(3), ElementsAre(2, 2, 3));
}

TEST_F(Jitter, TheTargetRisesAtOnceFallsByStepsAndExcessIsShed) {
    std::vector<double> targets;
    for (std::uint32_t seq = 0; seq < 700; ++seq) {
        push(seq, seq * 10000 + (seq < 50 && seq % 2 == 1 ? 40000 : 0));
        if (targets.empty() || targets.back() != buffer.stats().targetMs) targets.push_back(buffer.stats().targetMs);
    }
    EXPECT_THAT(targets, ElementsAre(30, 50, 45, 40, 35, 30, 25, 20));
    EXPECT_EQ(buffer.bufferedMs(), 220);
    for (const std::int64_t nowUs : {0, 999'999, 1'000'000, 1'999'999}) pull(0, nowUs);
    EXPECT_EQ(buffer.bufferedMs(), 210);
}

} // namespace
} // namespace tolvi
