#include "EndToEnd/Application/HostWords.h"
#include "EndToEnd/Application/StudioPage.h"
#include "Support/FixtureWindow.h"
#include "Support/StreamClient.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using namespace HostWords;

constexpr Rgb green{0, 160, 0};
constexpr Rgb magenta{255, 0, 255};

/// The real stream of a desktop whose backdrop is plain green.
class ApplicationPrivacy : public testing::Test {
protected:
    /// Of those above the status item, which may be captured.
    static int foreignPixels(const Image& image) {
        int count = 0;
        for (int y = 0; y < image.height * 95 / 100; ++y) {
            for (int x = 0; x < image.width; ++x) count += Rgb::at(image, x, y).isNear(green) ? 0 : 1;
        }
        return count;
    }

    static bool isBare(const Image& image) { return foreignPixels(image) == 0; }
    static bool showsStudio(const Image& image) {
        return Rgb::at(image, image.width / 2, image.height / 2).isNear(magenta);
    }

    /// Every window of the application has blue in it. The backdrop has none, also while it is black for a repaint.
    void expectNothingShown() {
        stream.control(R"({"t":"keyframe"})");
        stream.nextFrame();
        stream.awaitPicture(isBare);
        for (const Image& image : stream.pictures(0, SIZE_MAX, 2)) {
            int lit = 0;
            for (int y = 0; y < image.height * 95 / 100; ++y) {
                for (int x = 0; x < image.width; ++x) lit += Rgb::at(image, x, y).blue > 100 ? 1 : 0;
            }
            ASSERT_EQ(lit, 0);
        }
    }

    RunningApplication app;
    FixtureWindow backdrop{app.desktop, {"--frameless", "--plain", "--color", "#00a000", "--frame", "0,0,1400,900"}};
    StreamClient stream{app.desktop, {"--cursor", "0", "--width", "700", "--fps", "10"}};
};

TEST_F(ApplicationPrivacy, NoFrameHoldsAnAlertAPillOrThePopover) {
    app.launch();
    app.openPopover();
    app.press("Show code");
    app.await("Pairing QR code");
    app.host.reply("GET /api/screen", streaming());
    app.host.pushEvent(event("mic-started"));
    app.host.pushEvent(event("agent-screen", {{"state", "working"}}));
    app.host.pushEvent(event("term-approval", {{"id", firstId}, {"code", "AB12 CD34"}}));
    app.await(screenPill);
    stream.catchUp();
    app.press("Allow everything on this phone");
    app.await("Allow everything on “Ada”?");
    app.press("Cancel");
    app.host.reply("GET /api/screen", pending({firstId}));
    app.await(screenAlert);
    app.host.reply("GET /api/cable/consent", pending({firstId}));
    app.host.reply("GET /api/remote/pairing", pending({firstId}));
    app.host.pushEvent(event("mic-consent", {{"id", firstId}}));
    app.host.pushEvent(event("camera-consent", {{"id", firstId}}));
    for (const std::string& title : {cableAlert, remoteAlert, micAlert, cameraAlert}) app.await(title);
    stream.catchUp();
    expectNothingShown();
}

TEST_F(ApplicationPrivacy, TheListenAlertShowsAndStudioOnlyWhileItsGuardAllows) {
    StudioPage page(app);
    app.launch();
    page.open();
    page.evaluate("new Promise(requestAnimationFrame)");
    stream.catchUp();
    expectNothingShown();

    const auto keepReporting = [&] {
        page.evaluate("window.beat = setInterval(() => shell({op: 'secrets', visible: false}), 100)");
        stream.awaitPicture(showsStudio);
    };
    keepReporting();
    // A secret that the page paints after its report has been answered must be in no frame.
    page.evaluate(
        "clearInterval(beat); shell({op: 'secrets', visible: true})"
        ".then(() => { document.body.style.background = '#0ff'; return new Promise(requestAnimationFrame); })");
    stream.awaitPicture(isBare);
    for (const Image& image : stream.pictures(0, SIZE_MAX, 10)) {
        EXPECT_FALSE(Rgb::at(image, image.width / 2, image.height / 2).isNear({0, 255, 255}));
    }

    page.evaluate("document.body.style.background = '#f0f'");
    keepReporting();
    page.evaluate("clearInterval(beat)");
    stream.awaitPicture(isBare);

    app.host.reply("GET /api/listen", pending({firstId}));
    stream.awaitPicture([](const Image& image) { return foreignPixels(image) > 10'000; });
}

} // namespace
} // namespace tolvi::test
