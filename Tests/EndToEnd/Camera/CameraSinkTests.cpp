#include "Support/CameraClip.h"
#include "Support/Desktop.h"
#include "Support/StubLoginService.h"
#include "TolviBase/System/UnixSocket.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

constexpr std::string_view keyframeLine = R"({"t":"keyframe"})";
const std::string lockedLine = R"({"t":"exit","reason":"locked"})"
                               "\n";
const std::string goneLine = R"({"t":"exit","reason":"sink-exited"})"
                             "\n";

/// Red and green above blue and white.
const std::string quadrants = "color=white:s=640x360,drawbox=0:0:320:180:red:fill,drawbox=320:0:320:180:lime:fill,"
                              "drawbox=0:180:320:180:blue:fill";

struct CameraSinkVerb : testing::Test {
    bool hasDevice() const { return sandbox.helperReply({"camera-sink", "--probe"})["device"] == Json(true); }

    Program startViewer() {
        Program viewer = sandbox.start({"ffmpeg",
                                        "-v",
                                        "error",
                                        "-analyzeduration",
                                        "1",
                                        "-f",
                                        "yuv4mpegpipe",
                                        "-listen",
                                        "1",
                                        "-i",
                                        "unix:" + socket.string(),
                                        "-vf",
                                        "scale=32:18",
                                        "-pix_fmt",
                                        "rgb24",
                                        "-f",
                                        "rawvideo",
                                        "-flush_packets",
                                        "1",
                                        "-"});
        EXPECT_TRUE(eventually([&] { return hasDevice(); }));
        return viewer;
    }

    Program startSink() {
        Program sink = sandbox.startHelper({"camera-sink", "--width", "640", "--fps", "+15"});
        EXPECT_EQ(sink.readLine(), R"({"t":"ready","width":1280,"height":720})");
        return sink;
    }

    /// Four points across the top half and four across the bottom, each as its colour's initial; black is a dot.
    static std::string layout(const Bytes& rgb) {
        std::string result;
        for (const int y : {4, 13}) {
            for (const int x : {2, 13, 18, 29}) {
                const std::uint8_t* pixel = &rgb[3 * (32 * y + x)];
                result += ".BG?R??W"[(pixel[0] > 127) * 4 + (pixel[1] > 127) * 2 + (pixel[2] > 127)];
            }
        }
        return result;
    }

    /// Repeats the record until the viewer shows the layout; gives the last one seen.
    static std::string show(Program& sink, Program& viewer, const Bytes& record, std::string_view expected) {
        std::string seen;
        static_cast<void>(eventually([&] {
            sink.write(record);
            while (viewer.hasOutput(20ms)) seen = layout(viewer.read(32 * 18 * 3));
            return seen == expected;
        }));
        return seen;
    }

    Sandbox sandbox;
    Path socket = cameraSocket(sandbox);
};

TEST_F(CameraSinkVerb, ShowsEveryRotationAndItsMirror) {
    const CameraClip clip(sandbox, quadrants, 1);
    const CameraClip portrait(sandbox, quadrants + ",scale=720:1280", 1);
    Program viewer = startViewer();
    Program sink = startSink();
    const std::pair<Bytes, const char*> cases[] = {
        {clip.record(0, 0), "RRGGBBWW"},     {clip.record(0, 0, true), "GGRRWWBB"},
        {clip.record(0, 1), ".BR..WG."},     {clip.record(0, 1, true), ".RB..GW."},
        {clip.record(0, 2), "WWBBGGRR"},     {clip.record(0, 2, true), "BBWWRRGG"},
        {clip.record(0, 3), ".GW..RB."},     {clip.record(0, 3, true), ".WG..BR."},
        {portrait.record(0, 0), ".RG..BW."}, {portrait.record(0, 1), "BBRRWWGG"},
    };
    for (const auto& [record, expected] : cases) ASSERT_EQ(show(sink, viewer, record, expected), expected);
    sink.closeInput();
    EXPECT_EQ(sink.readToEnd(), "");
    EXPECT_EQ(sink.wait(), 0);
}

TEST_F(CameraSinkVerb, AsksForAKeyframeMidStreamAndAfterDamageThenRecovers) {
    const CameraClip clip(sandbox, quadrants + ",noise=alls=20:allf=t", 3);
    Program viewer = startViewer();
    Program sink = startSink();
    sink.write(clip.record(2));
    EXPECT_EQ(sink.readLine(), keyframeLine);
    ASSERT_EQ(show(sink, viewer, clip.record(0), "RRGGBBWW"), "RRGGBBWW");

    Bytes damaged = clip.record(1);
    std::fill(damaged.begin() + std::ssize(damaged) / 3, damaged.end(), 0xFF);
    sink.write(damaged);
    EXPECT_EQ(sink.readLine(), keyframeLine);
    EXPECT_EQ(show(sink, viewer, clip.record(0, 2), "WWBBGGRR"), "WWBBGGRR");

    viewer.process().stop(0s);
    EXPECT_EQ(sink.readToEnd(), goneLine);
    EXPECT_EQ(sink.wait(), 0);
}

TEST_F(CameraSinkVerb, NeedsGoodArgumentsAndALiveDevice) {
    for (Words words :
         {Words{"--width", "15"}, {"--height", "3841"}, {"--fps", "0"}, {"--fps"}, {"--fps", ""}, {"x"}}) {
        words.insert(words.begin(), "camera-sink");
        EXPECT_EQ(sandbox.helper(words),
                  (Result{2, "", "usage: camera-sink --probe | --width W --height H --fps F\n"}));
    }
    // This leaves the file of a listener that has gone.
    UnixSocket::listen(socket);
    EXPECT_EQ(sandbox.helper({"camera-sink", "--probe"}), (Result{0, "{\"t\":\"probe\",\"device\":false}\n"}));
    EXPECT_EQ(sandbox.helper({"camera-sink"}), (Result{3, goneLine}));
}

TEST_F(CameraSinkVerb, OutrunsAStalledConsumerAndEndsQuietlyAtABadRecord) {
    const CameraClip clip(sandbox, quadrants + ",noise=alls=40:allf=t", 1, {"-crf", "10"});
    const FileDescriptor neverReads = UnixSocket::listen(socket);
    Program sink = startSink();
    for (int i = 0; i < 20; ++i) sink.write(clip.record(0));
    sink.write(Bytes{0, 0, 0, 9});
    EXPECT_EQ(sink.readToEnd(), "");
    EXPECT_EQ(sink.wait(), 0);
}

TEST(CameraSinkOnADesktop, StopsAtALockAndDoesNotStartUnderOne) {
    Desktop desktop;
    StubLoginService login(desktop);
    const FileDescriptor listener = UnixSocket::listen(cameraSocket(desktop));
    Program sink = desktop.startHelper({"camera-sink"});
    EXPECT_EQ(sink.readJson()["t"], "ready");
    login.setLocked(true);
    EXPECT_EQ(sink.readToEnd(), lockedLine);
    EXPECT_EQ(sink.wait(), 0);
    EXPECT_EQ(desktop.helper({"camera-sink"}), (Result{0, lockedLine}));
}

} // namespace
} // namespace tolvi::test
