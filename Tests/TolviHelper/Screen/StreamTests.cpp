#include "Support/Fakes/FakeWindows.h"
#include "Support/Waiting.h"
#include "TolviBase/System/FileDescriptor.h"
#include "TolviCore/Screen/ScreenPrivacy.h"
#include "TolviHelper/Screen/PacketWriter.h"
#include "TolviHelper/Screen/Sources/DisplayPictures.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

ScreenEncoder::Output frameOf(std::size_t bytes, bool keyframe, std::optional<VideoConfig> config = std::nullopt) {
    return {std::move(config), ScreenPacket{4, keyframe, Bytes(bytes - 6)}.encoded(), 0, keyframe};
}

// A packet counts until its last byte is out, so with the pipe unread the backlog is exact.
TEST(PacketWriter, DropsVideoUntilAKeyframeFindsRoomAndKeepsItsConfiguration) {
    Pipe pipe = Pipe::open();
    PacketWriter writer(pipe.writeEnd.get(), [] {});
    ScreenPacketReader reader(16 << 20);
    const auto nextType = [&] {
        Bytes chunk(65536);
        while (true) {
            if (const auto packet = reader.next()) return int{packet->rawType};
            reader.append(ByteView(chunk).first(readSome(pipe.readEnd.get(), chunk)));
        }
    };

    EXPECT_TRUE(writer.frame(frameOf(8 << 20, true)));
    EXPECT_TRUE(writer.frame(frameOf(2 << 20, false)));
    EXPECT_FALSE(writer.frame(frameOf(30, true, VideoConfig{})));
    EXPECT_EQ(nextType(), 4);
    writer.control(Json::object({{"t", "never dropped"}}));
    EXPECT_FALSE(writer.frame(frameOf(30, true)));
    EXPECT_EQ(nextType(), 4);
    EXPECT_EQ(nextType(), 6);

    EXPECT_TRUE(eventually([&] { return writer.hasRoom(); }));
    EXPECT_FALSE(writer.frame(frameOf(30, false)));
    EXPECT_TRUE(writer.frame(frameOf(30, true)));
    EXPECT_EQ(nextType(), 3);
    EXPECT_EQ(nextType(), 4);
}

TEST(ScreenPrivacy, JudgesPointsAndPrompts) {
    const Rect box{0, 0, 10, 10};
    const WindowRow vault{.id = 1, .bundleId = "Org.KeePassXC.keepassxc", .bounds = box};
    const std::pair<WindowRow, bool> inFront[] = {{{.bounds = box}, false},
                                                  {{.alpha = 0, .bounds = box}, true},
                                                  {{.bounds = box, .sharingState = 0}, true},
                                                  {{.bounds = {5, 5, 10, 10}}, true}};
    for (const auto& [front, isProtected] : inFront) {
        EXPECT_EQ(ScreenPrivacy::protectedAt({1, 1}, std::vector{front, vault}), isProtected);
    }
    EXPECT_FALSE(ScreenPrivacy::protectedAt({10, 1}, std::vector{vault}));

    WindowRow prompt{.id = 2, .bundleId = "com.apple.SecurityAgent", .sharingState = 0};
    EXPECT_THAT(ScreenPrivacy::capturablePrivateIDs(std::vector{vault, prompt}), testing::ElementsAre(1));
    EXPECT_TRUE(ScreenPrivacy::authPromptOnScreen(std::vector{vault, prompt}));
    prompt.alpha = 0;
    EXPECT_FALSE(ScreenPrivacy::authPromptOnScreen(std::vector{vault, prompt}));
}

TEST(ScreenPrivacy, AWindowIsHiddenUnlessKnownOrdinary) {
    const std::tuple<Verdict, const char*, bool> cases[] = {
        {Verdict::ordinary, "Page - Chromium", false},
        {Verdict::notKnown, "Page - Chromium", true},
        {Verdict::prompt, "Sign in", true},
        {Verdict::privateWindow, "Page - Chromium", true},
        {Verdict::ordinary, "Private Browsing", true},
        {Verdict::notKnown, "Private Browsing", true},
    };
    for (const auto& [mode, title, isPrivate] : cases) {
        const WindowRow row{.id = 1, .bundleId = "org.chromium.Chromium", .title = title, .verdict = mode};
        EXPECT_EQ(ScreenPrivacy::isPrivate(row), isPrivate) << title << ' ' << static_cast<int>(mode);
        const WindowRow placed{.id = 1, .bounds = {0, 0, 9, 9}, .verdict = mode};
        EXPECT_EQ(ScreenPrivacy::protectedAt({1, 1}, std::vector{placed}), mode != Verdict::ordinary);
    }
}

/// One display whose capture ends the queue's run at its first picture.
struct OneShotDesktop final : ScreenCapture, Displays {
    struct Stream final : CaptureStream {
        explicit Stream(OneShotDesktop& owner) : desktop(owner) {}

        std::optional<Update> update() override {
            desktop.queue.stop();
            return Update{.takenAt = Clock::uptime(), .leftOut = desktop.leftOut};
        }
        void configure(const Settings&) override {}
        void refresh() override { desktop.isRefreshed = true; }
        YuvView yuv() override { return {}; }
        Image image() override { return {}; }

        OneShotDesktop& desktop;
    };

    std::vector<Display> list() override { return {{.id = 1, .frame = {0, 0, 100, 100}}}; }
    bool isPermitted() override { return true; }
    std::unique_ptr<CaptureStream> open(const CaptureStream::Settings&, WindowFilter) override {
        return std::make_unique<Stream>(*this);
    }
    std::optional<Image> still(const Rect&, WindowFilter) override { return std::nullopt; }

    SerialQueue queue;
    std::set<WindowId> leftOut;
    bool isRefreshed = false;
};

TEST(DisplayPictures, DropsAPictureUnlessTheWindowListVouchesForIt) {
    const std::vector<WindowRow> rows{{.id = 7, .title = "Private Browsing", .onScreen = true}};
    const std::tuple<bool, std::set<WindowId>, bool> cases[] = {
        {true, {7}, true}, {true, {8}, false}, {false, {7}, false}};
    for (const auto& [isReadable, leftOut, passes] : cases) {
        FakeWindows windows;
        windows.rows = isReadable ? std::optional(rows) : std::nullopt;
        ScreenWindows screenWindows(windows);
        OneShotDesktop desktop;
        desktop.leftOut = leftOut;
        DisplayPictures source(desktop.queue, desktop, desktop, screenWindows, 1, {}, {});
        bool hasPassed = false;
        source.open({100, 100});
        source.start(60, [&](const auto&) { hasPassed = true; });
        desktop.queue.run();

        EXPECT_EQ(hasPassed, passes);
        EXPECT_EQ(desktop.isRefreshed, !passes);
        windows.rows.emplace();
        screenWindows.rows();
        EXPECT_EQ(source.mayRepeat(UINT64_MAX), passes) << "a dropped picture must not come back as the crisp frame";
    }
}

} // namespace
} // namespace tolvi::test
