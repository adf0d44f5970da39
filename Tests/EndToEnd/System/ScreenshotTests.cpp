#include "Support/FixtureWindow.h"
#include "Support/Picture.h"
#include "Support/StubLoginService.h"
#include "TolviBase/System/Files.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

struct CaptureVerbs : testing::Test {
    void expectOnlyThePublicWindow(const Picture& picture) const {
        EXPECT_GT(picture.share({0, 255, 0}), 0.05);
        EXPECT_EQ(picture.share({255, 0, 255}), 0);
    }

    Desktop desktop;
    FixtureWindow shown{desktop, {"--plain", "--color", "#00ff00", "--frame", "50,50,400,300"}};
    FixtureWindow secret{desktop,
                         {"--plain", "--color", "#ff00ff", "--frame", "500,50,300,300", "--class", "KeePassXC"}};
    FixtureWindow own{desktop,
                      {"--plain", "--color", "#ff00ff", "--frame", "500,400,300,300", "--class", "io.tolvi.host"}};
};

TEST_F(CaptureVerbs, StillsLeavePrivateWindowsOut) {
    const std::string file =
        Files::read(desktop.helperReply({"capture", "screenshot"})["path"].string().value()).value();
    const Picture screenshot(desktop, asBytes(file));
    EXPECT_EQ(screenshot.format(), "png,1280,800");
    expectOnlyThePublicWindow(screenshot);

    const std::string display = desktop.helperReply({"displays"}).items().at(0)["id"].string().value();
    const Picture thumbnail =
        Picture::fromReply(desktop, desktop.helperReply({"display-thumbnail", display, "320"})["data"]);
    EXPECT_EQ(thumbnail.format(), "mjpeg,320,200");
    expectOnlyThePublicWindow(thumbnail);

    EXPECT_EQ(desktop.helper({"display-thumbnail", "4000000000", "320"}), Result{6});
    EXPECT_EQ(desktop.helper({"display-thumbnail", "0", "320"}), (Result{2, "", "bad display thumbnail\n"}));
    EXPECT_EQ(desktop.helper({"capture", "Record"}), (Result{2, "", "bad capture action\n"}));
    StubLoginService login(desktop);
    login.setLocked(true);
    EXPECT_EQ(desktop.helper({"display-thumbnail", display, "320"}), Result{8});
    EXPECT_EQ(desktop.helper({"capture", "screenshot"}).status, 1);
}

TEST_F(CaptureVerbs, ARecordingPlaysAndLeavesPrivateWindowsOut) {
    Program recorder = desktop.startHelper({"capture", "record"});
    const std::string path = recorder.readJson()["path"].string().value();
    const auto lastFrame = [&] {
        desktop.output({"ffmpeg", "-y", "-i", path, "-update", "1", "last.png"});
        return Picture(desktop, asBytes(Files::read(desktop.path() / "last.png").value()));
    };
    EXPECT_TRUE(eventually([&] { return lastFrame().share({0, 255, 0}) > 0.05; }));
    recorder.closeInput();
    EXPECT_EQ(recorder.readJson()["recording"], false);
    EXPECT_EQ(recorder.wait(), 0);

    EXPECT_EQ(desktop.run({"ffprobe", "-v", "error", "-count_frames", "-show_entries", "stream=codec_name,width,height",
                           "-of", "csv=p=0", path}),
              (Result{0, "h264,1280,800\n"}));
    expectOnlyThePublicWindow(lastFrame());
}

} // namespace
} // namespace tolvi::test
