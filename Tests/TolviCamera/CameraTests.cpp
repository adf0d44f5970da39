#include "TolviCamera/AnnexB.h"
#include "TolviCamera/CameraCompositor.h"
#include "TolviCamera/CameraDevice.h"
#include "TolviCamera/CameraFeed.h"
#include "TolviCamera/CameraGeometry.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

TEST(CameraFeed, RecordsSurviveAnyCut) {
    const CameraFeedFrame frame{true, true, 3, 7, 1280, 720, {0xAB}};
    const Bytes wire{0, 0, 0, 11, 1, 3, 3, 0, 0, 7, 5, 0, 2, 0xD0, 0xAB};
    EXPECT_EQ(frame.encoded(), wire);
    for (std::size_t cut = 0; cut < wire.size(); ++cut) {
        CameraFeedReader reader;
        reader.append(wire);
        reader.append(ByteView(wire).first(cut));
        EXPECT_EQ(reader.drain(), std::vector{frame});
        reader.append(ByteView(wire).subspan(cut));
        EXPECT_EQ(reader.drain(), std::vector{frame});
    }
}

TEST(CameraFeed, ABadRecordEndsTheStream) {
    using enum CameraFeedError;
    const std::pair<Bytes, std::optional<CameraFeedError>> cases[] = {
        {{0, 0, 0, 9}, tooLarge},
        {{0, 0x10, 0, 0x41}, tooLarge},
        {{0, 0x10, 0, 0x40, 2}, std::nullopt},
        {{0, 0, 0, 10, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, badVersion},
        {{0, 0, 0, 10, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0}, badHeader},
        {{0, 0, 0, 10, 1, 0, 4, 0, 0, 0, 0, 0, 0, 0}, badHeader},
    };
    for (const auto& [bytes, expected] : cases) {
        CameraFeedReader reader;
        reader.append(bytes);
        std::optional<CameraFeedError> error;
        try {
            reader.drain();
        } catch (CameraFeedError caught) {
            error = caught;
        }
        EXPECT_EQ(error, expected);
    }
}

TEST(CameraFeed, AccessUnitsAreSplitAtStartCodes) {
    const Bytes unit{9, 0, 0, 0, 1, 0x67, 0xAA, 0, 0, 1, 0,    0,    1, 6,
                     5, 0, 0, 0, 1, 0x68, 0xBB, 0, 0, 1, 0x65, 0xCC, 0, 0};
    const NalUnitViews units = AnnexB::nalUnits(unit);
    EXPECT_EQ(units.size(), 4);
    EXPECT_EQ(toBytes(AnnexB::parameterSets(units).sps.at(0)), (Bytes{0x67, 0xAA}));
    EXPECT_EQ(AnnexB::avcc(units), (Bytes{0, 0, 0, 2, 0x65, 0xCC}));
    EXPECT_TRUE(AnnexB::nalUnits(Bytes{0x67, 0xAA}).empty());
}

TEST(CameraDevice, NameAndExtensionState) {
    EXPECT_EQ(TolviCameraDevice::name(std::vector<std::string>{"ES_419"}), "Tolvi Cámara");
    EXPECT_EQ(TolviCameraDevice::name(std::vector<std::string>{"esp", "es"}), "Tolvi Camera");
    for (const auto& [listing, state] : {std::pair{"a.b (1) waiting for user\r[activated enabled] a.b", "enabled"},
                                         {"a.b waiting for user\u2028x [activated enabled]", "waiting"},
                                         {"a.b.c [activated enabled]", "missing"}}) {
        EXPECT_EQ(CameraExtensionStates::parse(listing, "a.b"), CameraExtensionStates::named(state)) << listing;
    }
}

TEST(CameraComposition, Geometry) {
    using namespace CameraGeometry;
    EXPECT_EQ(fit({720, 1280}, {1280, 720}), (Rect{438, 0, 404, 720}));
    EXPECT_EQ(fit({1281, 721}, {1280, 720}), (Rect{0, 0, 1278, 720}));
    EXPECT_EQ(fit({0, 720}, {1280, 720}), Rect{});
    EXPECT_EQ(transform({4, 2}, 5, true, {10, 20, 4, 8}), (Transform{0, -2, -2, 0, 14, 28}));
}

TEST(CameraComposition, AnyShapeStaysInsideTheFrameAndInVideoRange) {
    CameraCompositor compositor(64, 36);
    for (const auto& [width, height] : {std::pair{1, 1}, {17, 9}, {64, 36}, {301, 77}, {2, 4000}}) {
        YuvImage white = YuvImage::blank(width, height);
        std::ranges::fill(white.luma, 255);
        YuvView view = white.view();
        view.isFullRange = true;
        for (int turn = 0; turn < 8; ++turn) {
            const YuvImage frame = compositor.compose(view, turn, turn >= 4);
            const auto area = CameraGeometry::fit(CameraGeometry::upright({width, height}, turn), {64, 36}).area();
            EXPECT_EQ(std::ranges::count_if(frame.luma, [](int y) { return y > 230 && y <= 235; }), area) << width;
            EXPECT_EQ(std::ranges::count(frame.luma, 16), 64 * 36 - area) << width;
        }
    }
    YuvImage small = YuvImage::blank(2, 2);
    EXPECT_THROW(compositor.render(YuvImage::blank(64, 36).view(), 0, false, small), std::invalid_argument);
}

} // namespace
} // namespace tolvi::test
