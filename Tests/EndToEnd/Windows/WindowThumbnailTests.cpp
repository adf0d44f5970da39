#include "Support/FixtureWindow.h"
#include "Support/Picture.h"
#include "TolviBase/System/Files.h"

#include <csignal>

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

constexpr Picture::Color green{0, 255, 0};
constexpr Picture::Color red{255, 0, 0};

Words thumbnail(const FixtureWindow& window) {
    return {"window-thumbnail", std::to_string(window.id()), "320"};
}

TEST(WindowThumbnailVerb, ShowsACoveredWindowsOwnPixelsAndNeverTheCovers) {
    for (const char* coverClass : {"Fixture", "KeePassXC"}) {
        Desktop desktop;
        // Off the accessibility bus, so that its program need not answer to be judged once it is frozen.
        FixtureWindow below(desktop, {"--plain", "--off-bus", "--color", "#00ff00", "--frame", "100,100,638,375"});
        const FixtureWindow cover(desktop,
                                  {"--plain", "--color", "red", "--frame", "300,50,600,600", "--class", coverClass});

        Json reply;
        EXPECT_TRUE(eventually([&] {
            // Private until its program has run for long enough that it no longer may join the bus, and blank where
            // the window has not drawn again in time on a busy machine.
            const Result shot = desktop.helper(thumbnail(below));
            if (shot.status == 11 || shot.status == 18) return false;
            EXPECT_EQ(shot.status, 0) << shot.errors;
            reply = Json::parse(shot.output).value_or(nullptr);
            if (!reply["data"].string()) return false;
            const auto picture = Picture::fromReply(desktop, reply["data"]);
            EXPECT_EQ(picture.format(), "mjpeg,320,200");
            EXPECT_EQ(picture.share(red), 0);
            return picture.share(green) > 0.85;
        }));
        EXPECT_EQ(reply.set("data", "").text(), R"({"data":"","height":200,"type":"image\/jpeg","width":320})");

        // A window that cannot draw keeps what its pixmap began with.
        below.program().signal(SIGSTOP);
        const Result frozen = desktop.helper(thumbnail(below));
        if (frozen.status == 18) continue;
        ASSERT_EQ(frozen.status, 0) << frozen.errors;
        EXPECT_EQ(Picture::fromReply(desktop, Json::parse(frozen.output).value()["data"]).share(red), 0);
    }
}

TEST(WindowThumbnailVerb, ShowsNothingOfWhatLiesBeneathAShapedWindow) {
    Desktop desktop;
    const FixtureWindow secret(desktop, {"--plain", "--color", "red", "--class", "KeePassXC"});
    FixtureWindow round(desktop, {"--frameless", "--color", "#00ff00"});
    round.program().writeLine("round");
    round.drain("state");
    // The corners come out dark grey once the window manager has shaped the frame.
    EXPECT_TRUE(eventually([&] {
        const auto picture = Picture::fromReply(desktop, desktop.helperReply(thumbnail(round))["data"]);
        EXPECT_EQ(picture.share(red), 0);
        return picture.share({26, 26, 26}) > 0.15;
    }));
}

TEST(WindowThumbnailVerb, RefusesWhatIsPrivateUnsharedOrBlank) {
    Desktop desktop;
    const std::pair<Words, int> cases[] = {
        {{"--title", "Mail — FENE\u0302TRE PRIVÉE"}, 11},
        {{"--class", "KeePassXC"}, 11},
        {{"--class", "Pinentry-gtk-2"}, 11},
        {{"--plain", "--frameless", "--color", "white"}, 18},
        {{"--plain", "--color", "black"}, 18},
    };
    for (const auto& [options, status] : cases) {
        const FixtureWindow window(desktop, options);
        EXPECT_EQ(desktop.helper(thumbnail(window)), Result{status}) << options.back();
    }

    const FixtureWindow own(desktop, {"--class", "Tolvi"});
    EXPECT_EQ(desktop.helper(thumbnail(own)), Result{6});
    desktop.output(
        {"xprop", "-id", std::to_string(own.id()), "-f", "_TOLVI_SHARING", "32c", "-set", "_TOLVI_SHARING", "1"});
    EXPECT_EQ(desktop.helper(thumbnail(own)).status, 0);
}

TEST(WindowThumbnailVerb, CannotBeAimedAtAPrivateWindowsFrame) {
    Desktop desktop;
    const FixtureWindow secret(desktop, {"--class", "KeePassXC"});
    const std::string tree = desktop.output({"xwininfo", "-int", "-children", "-id", std::to_string(secret.id())});
    const std::string label = "Parent window id: ";
    const std::size_t start = tree.find(label) + label.size();
    EXPECT_EQ(desktop.helper({"window-thumbnail", tree.substr(start, tree.find(' ', start) - start), "320"}),
              Result{6});
}

TEST(WindowThumbnailVerb, WaitsForTheLockAndFollowsNoLinkToIt) {
    Desktop desktop;
    const FixtureWindow window(desktop);
    ASSERT_EQ(desktop.helper(thumbnail(window)).status, 0);
    const Path file = desktop.output({"find", desktop.path() / "run", "-name", "tolvi-window-capture.lock"});
    const auto lock = FileLock::take(file);
    ASSERT_TRUE(lock);
    EXPECT_EQ(desktop.helper(thumbnail(window)), Result{10});

    std::filesystem::remove(file);
    std::filesystem::create_symlink(desktop.path() / "victim", file);
    EXPECT_EQ(desktop.helper(thumbnail(window)).status, 0);
    EXPECT_FALSE(Files::exists(desktop.path() / "victim"));
}

} // namespace
} // namespace tolvi::test
