#include "TolviBase/Values/Text.h"
#include "TolviScreen/Receive/ScreenStats.h"
#include "TolviScreen/Stream/PrivacyGate.h"
#include "TolviScreen/Stream/ScreenStreamArgs.h"
#include "TolviScreen/Video/FramePacer.h"
#include "TolviScreen/Video/MotionGate.h"
#include "TolviScreen/Video/SyntheticSource.h"

#include <gmock/gmock.h>

namespace tolvi {
namespace {

std::optional<ScreenStreamArgs> parse(std::string_view line) {
    const auto pieces = Text::split(line, ' ');
    return ScreenStreamArgs::parse(Words(pieces.begin(), pieces.end()));
}

TEST(ScreenStreamArgs, StoresEachOption) {
    using Args = ScreenStreamArgs;
    EXPECT_EQ(parse("--display 4294967295 --codec hevc --width 64 --height 8192 --max-long-side 256 --fps 0000000030 "
                    "--bitrate 100000 --carrier wifi --mode extend --cursor 0 --input log --serial --fps "
                    "--name a\tb\u200Ec --agent 1 --size more"),
              (Args{Args::Source::display,
                    UINT32_MAX,
                    {},
                    Args::CodecChoice::hevc,
                    64,
                    8192,
                    256,
                    30,
                    100000,
                    EncoderSettings::Carrier::wifi,
                    Args::Mode::extend,
                    false,
                    Args::InputMode::log,
                    "--fps",
                    "abc",
                    {},
                    true,
                    DisplaySize::more}));
    EXPECT_EQ(parse("--source window --window 7 --agent 1").value().window, 7U);
    EXPECT_EQ(parse("--source synthetic --crop 1,2,9999,100").value().crop, (CropRect{1, 2, 9999, 100}));
    EXPECT_TRUE(parse("--name " + std::string(62, 'n') + "e\u0301"));
}

TEST(ScreenStreamArgs, RefusesTheWholeList) {
    for (const char* line : {"--fps",
                             "fps 30",
                             "--FPS 30",
                             "--fps 121",
                             "--fps +5",
                             "--fps 00000000030",
                             "--fps 5 --fps 5",
                             "--width 63",
                             "--display 4294967296",
                             "--cursor true",
                             "--codec H264",
                             "--name \t",
                             "--mode extend --size default",
                             "--size larger",
                             "--window 7",
                             "--source window",
                             "--crop 0,0,99,5000",
                             "--crop 5000,0,5001,100",
                             "--crop 0,0,,5000",
                             "--crop 1,2,300",
                             "--crop 0,0,100,100 --mode extend",
                             "--crop 0,0,100,100 --source window --window 7",
                             "--agent 1 --mode extend --source synthetic"}) {
        EXPECT_FALSE(parse(line)) << line;
    }
    EXPECT_FALSE(parse("--name " + std::string(64, 'n')));
}

TEST(StreamGeometry, FitsCropsAndMaps) {
    const std::tuple<PixelSize, PixelSize, PixelSize> fits[] = {{{3840, 2160}, {}, {2752, 1548}},
                                                                {{2880, 1800}, {1920, 1080}, {1728, 1080}},
                                                                {{101, 40}, {}, {100, 64}},
                                                                {{0, 1080}, {}, {}}};
    for (const auto& [source, client, size] : fits) EXPECT_EQ(StreamGeometry::fit(source, client, 2752), size);
    EXPECT_EQ(StreamGeometry::aspectFit({1600, 900}, 800, 800), (Rect{0, 175, 800, 450}));
    EXPECT_EQ(StreamGeometry::map(0, 65535, {10, 20, 100, 50}), (Point{10, 69}));
    EXPECT_EQ(StreamGeometry::map(65535, 65535, {10, 20, 0.5, 0}), (Point{10, 20}));
    EXPECT_EQ((CropRect{2500, 2500, 5000, 5000}.rect({0, 0, 1512, 982})), (Rect{378, 245.5, 756, 491}));
    EXPECT_EQ((CropRect{0, 0, 100, 100}.pixels({1920, 150})), (PixelSize{18, 2}));
}

TEST(ScreenShape, SizesTheVirtualDisplayAndAvoidsTheCutout) {
    using namespace ScreenShape;
    constexpr PixelSize phone{1179, 2556};
    const std::tuple<PixelSize, DisplaySize, PixelSize> cases[] = {{phone, DisplaySize::standard, {590, 1278}},
                                                                   {phone, DisplaySize::more, {736, 1598}},
                                                                   {phone, DisplaySize::larger, {472, 1022}},
                                                                   {{600, 400}, DisplaySize::standard, {480, 320}},
                                                                   {{10000, 100}, DisplaySize::standard, {3200, 32}}};
    for (const auto& [pixels, size, points] : cases) EXPECT_EQ(logical(pixels, size), points);
    EXPECT_EQ(maxBacking(phone), 3196);
    EXPECT_TRUE(hasCutout({96, 0, 0, 0}, 3));
    EXPECT_FALSE(hasCutout({95, 0, 1000, 0}, 3));
    EXPECT_EQ(area(phone, {177, 9, 9, 9}, cutout(7, true)), (Area{0, 178, {1178, 2378}}));
    EXPECT_EQ(area(phone, {0, 2000, 0, 0}, cutout(3, true)), (Area{295, 0, {884, 2556}}));
    EXPECT_EQ(area(phone, {0, 0, -5, 0}, cutout(2, true)), (Area{0, 0, {1178, 2556}}));
}

TEST(PrivacyGate, DropsWhatAFilterMayHaveMissed) {
    using enum PrivacyGate::Decision;
    PrivacyGate gate({7});
    EXPECT_EQ(gate.decide({7, 9}, 0), dropAndRefresh);
    gate.applied({7, 9}, 1000);
    EXPECT_EQ(gate.decide({7, 9}, 1000), send);
    EXPECT_EQ(gate.decide({7, 9}, 999), drop);
    EXPECT_EQ(gate.decide({7}, 999), send);
}

TEST(FramePacer, EasesOnACalmScreenAndOwesOneCrispFrame) {
    FramePacer pacer(60, 0);
    EXPECT_TRUE(pacer.picture(1, 0.0299));
    EXPECT_FALSE(pacer.picture(12'500, 0.0299));
    EXPECT_TRUE(pacer.picture(12'501, 0.0299));
    EXPECT_FALSE(pacer.crispDue(412'500));
    EXPECT_TRUE(pacer.crispDue(412'501));
    EXPECT_FALSE(pacer.crispDue(900'000));

    EXPECT_TRUE(pacer.picture(1'499'999, 0.0299));
    EXPECT_EQ(pacer.target(1'499'999), 60);
    EXPECT_FALSE(pacer.picture(1'520'000, 0.0299));
    EXPECT_TRUE(pacer.picture(1'520'000, 0.03));
    EXPECT_EQ(pacer.target(2'520'000), 30);
    pacer.input(2'520'000);
    EXPECT_EQ(pacer.target(2'520'000), 60);
    EXPECT_EQ(pacer.setRate(120), 60);

    const Rect dirty[] = {{-10, 0, 20, 10}, {0, 0, 10, 10}, {200, 0, 10, 10}};
    EXPECT_EQ(FramePacer::changedFraction(dirty, {100, 10}), 0.2);
}

TEST(MotionGate, NeedsTenChangesInHalfASecond) {
    MotionGate gate;
    EXPECT_EQ(gate.picture(0, 1), std::nullopt);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(gate.picture(500'001, std::nullopt), std::nullopt);
    EXPECT_EQ(gate.picture(500'001, 0), std::nullopt);
    EXPECT_EQ(gate.picture(600'000, 0.001), true);
    EXPECT_EQ(gate.picture(600'000, 1), std::nullopt);
    EXPECT_EQ(gate.tick(1'599'999), std::nullopt);
    EXPECT_EQ(gate.tick(1'600'000), false);
}

TEST(SyntheticSource, DrawsBarsMarkerAndNumber) {
    SyntheticSource source({1281, 721});
    for (int i = 0; i < 41; ++i) source.next();
    const YuvView picture = source.next();
    EXPECT_EQ(picture.width, 1280);
    // Frame 41: the bars have moved by 164, the marker starts at 874, and the digits at 72 and 168.
    const std::array<int, 3> spots[] = {{155, 700, 210}, {156, 700, 170}, {873, 700, 41}, {874, 700, 235},
                                        {884, 700, 41},  {47, 48, 210},   {48, 48, 16},   {72, 72, 235},
                                        {100, 72, 16},   {100, 138, 235}, {168, 72, 16},  {239, 215, 235},
                                        {263, 239, 16},  {264, 239, 170}};
    for (const auto& [x, y, luma] : spots) EXPECT_EQ(picture.luma.row(y)[x], luma) << x << "," << y;
    EXPECT_EQ(picture.cr.row(350)[0], 146);
}

TEST(ScreenStats, RanksAndRounds) {
    EXPECT_EQ(ScreenStats::percentile({4, 1, 3, 2}, 50), 3);
    ScreenStats stats;
    stats.decoded({.captureUs = 0}, 18'333);
    stats.decoded({.captureUs = UINT64_MAX}, 1'018'333);
    stats.decoded({.captureUs = 2'998'333}, 3'018'333);
    EXPECT_EQ(stats.toJson()["latencyMs"].text(), R"({"max":20,"p50":18.33,"p95":20,"p99":20})");
    EXPECT_EQ(stats.toJson()["steadyLatencyMs"]["p50"].text(), "20");
    EXPECT_EQ(stats.toJson()["fps"].text(), "0.67");
}

} // namespace
} // namespace tolvi
