#include "Support/Browsers.h"
#include "Support/FixtureWindow.h"
#include "Support/Paths.h"
#include "Support/Picture.h"
#include "Support/StreamClient.h"
#include "Support/ToolkitFields.h"
#include "Support/Waiting.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Text.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

struct Colour {
    const char* name;
    const char* css;
    Rgb rgb;
};

constexpr Colour incognito{"incognito", "#ff00ff", {255, 0, 255}};
constexpr Colour lateIncognito{"incognito opened while streaming", "#ffff00", {255, 255, 0}};
constexpr Colour firefoxPrivate{"private Firefox", "#00ffff", {0, 255, 255}};
constexpr Colour privateColours[] = {incognito, lateIncognito, firefoxPrivate};
constexpr Rgb behind{0, 160, 0};
constexpr Rgb normalPage{0, 0, 255};

/// More than a browser's own icons could hold.
constexpr int manyPixels = 400;

struct Spot {
    int x;
    int y;
};

int count(const Image& image, Rgb colour) {
    int found = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) found += Rgb::at(image, x, y).isNear(colour);
    }
    return found;
}

/// Where KeePassXC lies and nothing covers it, at a scale of the screen.
std::vector<Spot> inVault(int shrink = 1) {
    std::vector<Spot> spots;
    for (int y = 510 / shrink; y < 690 / shrink; ++y) {
        for (int x = 940 / shrink; x < 1250 / shrink; ++x) spots.push_back({x, y});
    }
    return spots;
}

/// What private a picture at half the screen's size holds, or nothing.
std::string privateIn(const Image& image) {
    std::string found;
    for (const Colour& colour : privateColours) {
        const int pixels = count(image, colour.rgb);
        if (pixels > manyPixels / 4) found += fmt::format("{} pixels of the {} window; ", pixels, colour.name);
    }
    // The first pictures may come before the backdrop, wiped as the stream starts, is painted again, and show it black
    // everywhere. Once it shows in the gap between the windows, it must show where KeePassXC lies too.
    bool isBackdropPainted = false;
    for (int y = 5; y < 95 && !isBackdropPainted; ++y) {
        for (int x = 303; x < 327 && !isBackdropPainted; ++x) isBackdropPainted = Rgb::at(image, x, y).isNear(behind);
    }
    const std::vector<Spot> vault = inVault(2);
    const auto shows = std::ranges::find_if_not(
        vault, [&](const Spot& spot) { return Rgb::at(image, spot.x, spot.y).isNear(behind); });
    if (isBackdropPainted && shows != vault.end()) {
        const Rgb seen = Rgb::at(image, shows->x, shows->y);
        found += fmt::format("{},{},{} in place of the backdrop at {},{} where KeePassXC lies; ", seen.red, seen.green,
                             seen.blue, shows->x, shows->y);
    }
    return found;
}

/// Kept beside the test's other output, for a look at what went wrong.
std::string saved(const Desktop& desktop, const Image& image, const std::string& name) {
    const Path file = std::filesystem::current_path() / name;
    desktop.run({"ffmpeg", "-y", "-f", "rawvideo", "-pix_fmt", "bgra", "-s",
                 fmt::format("{}x{}", image.width, image.height), "-i", "-", file.string()},
                asText(image.pixels));
    return file.string();
}

Image rootGrab(const Desktop& desktop) {
    const Result grab =
        desktop.run({"ffmpeg", "-f", "x11grab", "-draw_mouse", "0", "-i", desktop.environment.at("DISPLAY"),
                     "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "bgra", "-"});
    return {1280, 800, toBytes(grab.output)};
}

void expectNoPrivateColour(const Picture& picture, const char* what) {
    for (const Colour& colour : privateColours) {
        EXPECT_LT(picture.share({colour.rgb.red, colour.rgb.green, colour.rgb.blue}), 0.001)
            << colour.name << " in the " << what;
    }
}

void place(const Desktop& desktop, const std::string& window, const char* x, const char* y, const char* width,
           const char* height) {
    desktop.output({"wmctrl", "-i", "-r", window, "-b", "remove,maximized_vert,maximized_horz"});
    desktop.output({"xdotool", "windowsize", "--sync", window, width, height, "windowmove", "--sync", window, x, y});
}

/// KeePassXC paints in the colours of its own theme, so where it lies the backdrop must show instead.
std::string startVault(Desktop& desktop) {
    desktop.serve({"keepassxc"});
    std::string window;
    if (!eventually([&] {
            const Result found = desktop.run({"xdotool", "search", "--onlyvisible", "--class", "keepassxc"});
            window = std::string(Text::split(found.output, '\n').front());
            return found.status == 0;
        })) {
        throw std::runtime_error("KeePassXC shows no window");
    }
    place(desktop, window, "660", "420", "600", "360");
    return window;
}

TEST(RealAppPrivacy, NoPictureHoldsAPrivateWindowOfTheAppsPeopleRun) {
    Desktop desktop(1280, 800);
    const FixtureWindow backdrop(desktop, {"--plain", "--frameless", "--color", "#00a000", "--frame", "0,0,1280,800"});
    Browser chromium(desktop, Browser::Kind::chromium, colourPage(desktop, "Normal page", "#0000ff"), false,
                     "660,0,600,380");
    const std::string hidden =
        chromium.openWindow(colourPage(desktop, "Incognito page", incognito.css), true, "0,0,600,380");
    const Browser firefox(desktop, Browser::Kind::firefox, colourPage(desktop, "Firefox page", firefoxPrivate.css),
                          true, "");
    const std::string foxWindow = firefox.window("Firefox page");
    place(desktop, chromium.window("Normal page"), "660", "0", "600", "380");
    place(desktop, hidden, "0", "0", "600", "380");
    place(desktop, foxWindow, "0", "420", "600", "360");
    const std::string vaultWindow = startVault(desktop);

    StreamClient stream(desktop, {"--cursor", "0"});
    stream.awaitPicture([](const Image& image) { return count(image, normalPage) > 20 * manyPixels; });
    const std::string late = chromium.openPrivateWindowByKeys(chromium.window("Normal page"),
                                                              colourPage(desktop, "Late page", lateIncognito.css));
    place(desktop, late, "330", "200", "600", "300");
    const Image screen = rootGrab(desktop);
    for (const Colour& colour : privateColours) EXPECT_GT(count(screen, colour.rgb), manyPixels) << colour.name;
    EXPECT_TRUE(std::ranges::none_of(inVault(),
                                     [&](const Spot& spot) { return Rgb::at(screen, spot.x, spot.y).isNear(behind); }));
    // A picture after the late window was on the screen.
    const FixtureWindow marker(desktop, {"--plain", "--frameless", "--color", "#ff8000", "--frame", "1180,700,90,90"});
    stream.awaitPicture([&](const Image& image) { return Rgb::at(image, 1220, 740).isNear({255, 128, 0}); });

    stream.catchUp();
    // Each still is a capture of its own, beside the stream.
    const std::size_t beforeStills = stream.frames.size();
    for (const std::string& window : {hidden, late, foxWindow, vaultWindow}) {
        EXPECT_EQ(desktop.helper({"window-thumbnail", window, "320"}).status, 11) << window;
    }
    EXPECT_EQ(desktop.helper({"window-thumbnail", chromium.window("Normal page"), "320"}).status, 0);
    const std::string display = desktop.helperReply({"displays"}).items().at(0)["id"].string().value();
    const Picture thumbnail =
        Picture::fromReply(desktop, desktop.helperReply({"display-thumbnail", display, "320"})["data"]);
    expectNoPrivateColour(thumbnail, "display thumbnail");
    EXPECT_GT(thumbnail.share({0, 0, 255}), 0.05);
    const Picture screenshot(
        desktop, asBytes(Files::read(desktop.helperReply({"capture", "screenshot"})["path"].string().value()).value()));
    expectNoPrivateColour(screenshot, "screenshot");
    EXPECT_GT(screenshot.share({0, 0, 255}), 0.05);

    Program recorder = desktop.startHelper({"capture", "record"});
    const std::string recording = recorder.readJson()["path"].string().value();
    const auto lastFrame = [&] {
        desktop.output({"ffmpeg", "-y", "-i", recording, "-update", "1", "last.png"});
        return Picture(desktop, asBytes(Files::read(desktop.path() / "last.png").value()));
    };
    EXPECT_TRUE(eventually([&] { return lastFrame().share({0, 0, 255}) > 0.05; }));
    recorder.closeInput();
    EXPECT_EQ(recorder.wait(), 0);
    desktop.output({"ffmpeg", "-y", "-i", recording, "-vf", "scale=320:200", "-f", "image2", "frame-%04d.png"});
    for (int index = 1; Files::exists(desktop.path() / fmt::format("frame-{:04}.png", index)); ++index) {
        const Path frame = desktop.path() / fmt::format("frame-{:04}.png", index);
        expectNoPrivateColour(Picture(desktop, asBytes(Files::read(frame).value())), "recording");
    }

    EXPECT_EQ(stream.finish(), 0);
    const std::vector<Image> pictures = stream.pictures(0, SIZE_MAX, 2);
    EXPECT_EQ(pictures.size(), stream.frames.size());
    for (std::size_t index = 0; index < pictures.size(); ++index) {
        const std::string found = privateIn(pictures[index]);
        EXPECT_EQ(found, "") << "picture " << index << " of " << pictures.size() << " (stills began at " << beforeStills
                             << "), saved as "
                             << saved(desktop, stream.picture(index), fmt::format("private-picture-{}.png", index));
    }
}

struct Language {
    const char* code;
    const char* privateWords; ///< What its pack adds to the title, or to the name of the frame, of a private window.
};

/// Scripts apart: Latin, Cyrillic, Greek, Arabic and Hebrew right to left, Chinese and Japanese.
constexpr Language firefoxLanguages[] = {
    {"ru", "Приватный просмотр"}, {"nl", "privénavigatie"}, {"el", "Ιδιωτική περιήγηση"},      {"ar", "التصفح الخاص"},
    {"he", "גלישה פרטית"},        {"zh-CN", "隐私浏览"},    {"ja", "プライベートブラウジング"}};
/// Right to left with marks of direction in the title, full-width brackets, and Cyrillic.
constexpr Language chromiumLanguages[] = {{"he", "גלישה בסתר"}, {"ja", "シークレット"}, {"ru", "инкогнито"}};

void PrintTo(const Language& language, std::ostream* out) {
    *out << language.code;
}

std::string nameOf(const testing::TestParamInfo<Language>& info) {
    return Text::replaced(info.param.code, "-", "");
}

/// A private window beside a normal one of the same browser, in one language: the private one is in no picture, and
/// the normal one is in the stream and its thumbnail.
void expectOnlyTheNormalWindowShows(Desktop& desktop, const std::string& shown, const std::string& hidden) {
    place(desktop, shown, "0", "0", "600", "700");
    place(desktop, hidden, "660", "0", "600", "700");
    StreamClient stream(desktop, {"--cursor", "0"});
    ASSERT_TRUE(eventually([&] { return count(rootGrab(desktop), incognito.rgb) > manyPixels; }));
    stream.awaitPicture([](const Image& image) { return count(image, normalPage) > 20 * manyPixels; });
    EXPECT_EQ(desktop.helper({"window-thumbnail", hidden, "320"}).status, 11);
    const Result thumbnail = desktop.helper({"window-thumbnail", shown, "320"});
    ASSERT_EQ(thumbnail.status, 0) << thumbnail.output;
    const Picture small = Picture::fromReply(desktop, Json::parse(thumbnail.output).value()["data"]);
    EXPECT_GT(small.share({0, 0, 255}), 0.3);
    const FixtureWindow marker(desktop, {"--plain", "--frameless", "--color", "#ff8000", "--frame", "1180,700,90,90"});
    stream.awaitPicture([](const Image& image) { return Rgb::at(image, 1220, 740).isNear({255, 128, 0}); });
    EXPECT_EQ(stream.finish(), 0);
    const std::vector<Image> pictures = stream.pictures(0, SIZE_MAX, 2);
    for (std::size_t index = 0; index < pictures.size(); ++index) {
        EXPECT_LT(count(pictures[index], incognito.rgb), manyPixels / 4)
            << "picture " << index << " of " << pictures.size() << ", saved as "
            << saved(desktop, stream.picture(index), fmt::format("private-picture-{}.png", index));
    }
}

class FirefoxInLanguage : public testing::TestWithParam<Language> {};

INSTANTIATE_TEST_SUITE_P(RealAppPrivacy, FirefoxInLanguage, testing::ValuesIn(firefoxLanguages), nameOf);

TEST_P(FirefoxInLanguage, ShowsTheNormalWindowAndNoPrivateOne) {
    Desktop desktop(1280, 800);
    const FixtureWindow backdrop(desktop, {"--plain", "--frameless", "--color", "#00a000", "--frame", "0,0,1280,800"});
    Browser firefox(desktop, Browser::Kind::firefox, colourPage(desktop, "Normal page", "#0000ff"), false, "", {},
                    GetParam().code);
    const std::string hidden = firefox.openWindow(colourPage(desktop, "Private page", incognito.css), true, "");
    EXPECT_THAT(desktop.output({"xdotool", "getwindowname", hidden}), testing::HasSubstr(GetParam().privateWords));
    expectOnlyTheNormalWindowShows(desktop, firefox.window("Normal page"), hidden);
}

class ChromiumInLanguage : public testing::TestWithParam<Language> {};

INSTANTIATE_TEST_SUITE_P(RealAppPrivacy, ChromiumInLanguage, testing::ValuesIn(chromiumLanguages), nameOf);

TEST_P(ChromiumInLanguage, ShowsTheNormalWindowAndNoIncognitoOne) {
    Desktop desktop(1280, 800);
    const FixtureWindow backdrop(desktop, {"--plain", "--frameless", "--color", "#00a000", "--frame", "0,0,1280,800"});
    Browser chromium(desktop, Browser::Kind::chromium, colourPage(desktop, "Normal page", "#0000ff"), false,
                     "0,0,600,700", {}, GetParam().code);
    const std::string hidden =
        chromium.openWindow(colourPage(desktop, "Incognito page", incognito.css), true, "660,0,600,700");
    expectOnlyTheNormalWindowShows(desktop, chromium.window("Normal page"), hidden);
}

/// Chromium with a normal window of the page that the twins share.
Browser twinBrowser(Desktop& desktop) {
    return {desktop, Browser::Kind::chromium, colourPage(desktop, "Twin page", "#0000ff"), false, "0,0,600,700"};
}

/// A normal Chromium window, and an incognito one of the same title that the running browser opens.
struct TwinWindows {
    std::string normal;
    std::string incognito;
};

TwinWindows openTwins(Desktop& desktop, Browser& chromium, const std::string& geometry) {
    TwinWindows twins{chromium.window("Twin page"), {}};
    chromium.openWindow(colourPage(desktop, "Twin page", incognito.css, "twin-incognito"), true, geometry, "Twin page");
    if (!eventually([&] {
            const std::vector<std::string> found = chromium.windows("Twin page");
            const auto other = std::ranges::find_if(found, [&](const std::string& id) { return id != twins.normal; });
            if (other != found.end()) twins.incognito = *other;
            return other != found.end();
        })) {
        throw std::runtime_error("the incognito twin shows no window");
    }
    return twins;
}

/// Both over the whole screen, the normal one on top.
void maximize(Desktop& desktop, const TwinWindows& twins) {
    for (const std::string& window : {twins.incognito, twins.normal}) {
        desktop.output({"wmctrl", "-i", "-r", window, "-b", "add,maximized_vert,maximized_horz"});
    }
    desktop.output({"xdotool", "windowactivate", "--sync", twins.normal});
    if (!eventually([&] { return count(rootGrab(desktop), normalPage) > 100 * manyPixels; })) {
        throw std::runtime_error("the twins did not cover the screen");
    }
}

void expectNoIncognitoPicture(const Desktop& desktop, const StreamClient& stream) {
    const std::vector<Image> pictures = stream.pictures(0, SIZE_MAX, 2);
    for (std::size_t index = 0; index < pictures.size(); ++index) {
        EXPECT_LT(count(pictures[index], incognito.rgb), manyPixels / 4)
            << "picture " << index << " of " << pictures.size() << ", saved as "
            << saved(desktop, stream.picture(index), fmt::format("private-picture-{}.png", index));
    }
}

void awaitMarker(Desktop& desktop, StreamClient& stream) {
    const FixtureWindow marker(desktop, {"--plain", "--frameless", "--color", "#ff8000", "--frame", "1180,700,90,90"});
    stream.awaitPicture([](const Image& image) { return Rgb::at(image, 1220, 740).isNear({255, 128, 0}); });
}

TEST(RealAppPrivacy, AnIncognitoWindowWithTheTitleOfANormalOneIsNeverTakenForIt) {
    Desktop desktop(1280, 800);
    const FixtureWindow backdrop(desktop, {"--plain", "--frameless", "--color", "#00a000", "--frame", "0,0,1280,800"});
    Browser chromium = twinBrowser(desktop);
    StreamClient stream(desktop, {"--cursor", "0"});
    stream.awaitPicture([](const Image& image) { return count(image, normalPage) > 20 * manyPixels; });
    // While the new window's frame is still to come, the normal window's is the only one of its title.
    const TwinWindows twins = openTwins(desktop, chromium, "660,0,600,700");
    place(desktop, twins.normal, "0", "0", "600", "700");
    place(desktop, twins.incognito, "660", "0", "600", "700");
    ASSERT_TRUE(eventually([&] { return count(rootGrab(desktop), incognito.rgb) > manyPixels; }));
    awaitMarker(desktop, stream);
    EXPECT_EQ(desktop.helper({"window-thumbnail", twins.incognito, "320"}).status, 11);
    EXPECT_EQ(desktop.helper({"window-thumbnail", twins.normal, "320"}).status, 0);
    stream.awaitPicture([](const Image& image) { return count(image, normalPage) > 20 * manyPixels; });
    EXPECT_EQ(stream.finish(), 0);
    expectNoIncognitoPicture(desktop, stream);
}

/// Raises the twin, and returns once the stream has sent a picture with its page over most of the screen, saying how
/// long that took.
Seconds showsOnTop(Desktop& desktop, StreamClient& stream, const std::string& window) {
    const Seconds start = Clock::uptime();
    desktop.output({"xdotool", "windowactivate", "--sync", window});
    stream.awaitPicture([](const Image& image) { return count(image, normalPage) > 100 * manyPixels; });
    return Clock::uptime() - start;
}

// Only X's active window and the frame that Chromium marks active tell the twins apart: the normal one shows once it is
// on top, the incognito one never, in the stream as in thumbnails, whichever came on top last.
TEST(RealAppPrivacy, OfTwoWindowsOfOneTitleInOnePlaceTheNormalOneShowsOnTopAndTheIncognitoOneNever) {
    Desktop desktop(1280, 800);
    const FixtureWindow backdrop(desktop, {"--plain", "--frameless", "--color", "#00a000", "--frame", "0,0,1280,800"});
    Browser chromium = twinBrowser(desktop);
    StreamClient stream(desktop, {"--cursor", "0"});
    const TwinWindows twins = openTwins(desktop, chromium, "0,0,600,700");
    maximize(desktop, twins);
    std::vector<Seconds> waits{showsOnTop(desktop, stream, twins.normal)};
    EXPECT_TRUE(eventually([&] { return desktop.helper({"window-thumbnail", twins.normal, "320"}).status == 0; }));
    for (int turn = 0; turn < 3; ++turn) {
        desktop.output({"xdotool", "windowactivate", "--sync", twins.incognito});
        EXPECT_EQ(desktop.helper({"window-thumbnail", twins.incognito, "320"}).status, 11);
        waits.push_back(showsOnTop(desktop, stream, twins.normal));
    }
    awaitMarker(desktop, stream);
    EXPECT_EQ(stream.finish(), 0);
    expectNoIncognitoPicture(desktop, stream);
    for (const Seconds wait : waits) fmt::print("the normal twin showed {:.0f} ms after it came on top\n", wait / 1ms);
}

// Started over the twins, the normal one on top: it shows, and the incognito one never does.
TEST(RealAppPrivacy, AStreamStartedOverTwoWindowsOfOneTitleShowsTheNormalOneOnTop) {
    Desktop desktop(1280, 800);
    Browser chromium = twinBrowser(desktop);
    const TwinWindows twins = openTwins(desktop, chromium, "0,0,600,700");
    maximize(desktop, twins);
    StreamClient stream(desktop, {"--cursor", "0"});
    stream.awaitPicture([](const Image& image) { return count(image, normalPage) > 100 * manyPixels; });
    desktop.output({"xdotool", "windowactivate", "--sync", twins.incognito});
    awaitMarker(desktop, stream);
    EXPECT_EQ(stream.finish(), 0);
    expectNoIncognitoPicture(desktop, stream);
}

// Falkon marks a private window in its class, and Epiphany runs its incognito windows in a process started to; their
// titles say nothing in every language. Their normal windows show. qutebrowser's private windows look like any other,
// so none of its windows shows.
TEST(RealAppPrivacy, FalkonsAndEpiphanysPrivateWindowsAreInNoPictureAndTheirNormalOnesShow) {
    Desktop desktop(1280, 800);
    // As root, which the tests run as, neither engine starts its sandbox.
    desktop.environment["QTWEBENGINE_DISABLE_SANDBOX"] = "1";
    desktop.environment["WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS"] = "1";
    const auto open = [&](Words command, const std::string& title, const std::string& colour) {
        command.push_back(colourPage(desktop, title, colour));
        Program& browser = desktop.serve(command);
        std::string window;
        if (!eventually([&] {
                const Result found = desktop.run({"xdotool", "search", "--onlyvisible", "--name", "^" + title});
                window = std::string(Text::split(found.output, '\n').front());
                return found.status == 0 && !window.empty();
            })) {
            throw std::runtime_error("no window of " + title + ": " + browser.errors());
        }
        return window;
    };
    const struct {
        std::string window;
        int status;
    } windows[] = {
        {open({"falkon"}, "Falkon normal", "#0000ff"), 0},
        {open({"falkon", "--private-browsing"}, "Falkon private", "#ff00ff"), 11},
        {open({"epiphany-browser"}, "Epiphany normal", "#0000ff"), 0},
        {open({"epiphany-browser", "--incognito-mode"}, "Epiphany incognito", "#ff00ff"), 11},
        {open({"epiphany-browser", "--private-instance"}, "Epiphany private", "#ff00ff"), 11},
        {open({"qutebrowser", "--temp-basedir"}, "qutebrowser normal", "#0000ff"), 11},
    };
    for (const auto& [window, status] : windows) {
        const std::string title = desktop.output({"xdotool", "getwindowname", window});
        EXPECT_TRUE(eventually([&] {
            return desktop.helper({"window-thumbnail", window, "320"}).status == status;
        })) << title;
        EXPECT_EQ(desktop.helper({"window-thumbnail", window, "320"}).status, status) << title;
    }
}

/// Firefox's page of a new private window is in shades of purple, which no other window here has.
int purple(const Image& image) {
    int found = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb pixel = Rgb::at(image, x, y);
            found += pixel.blue > 80 && pixel.red > pixel.green + 6 && pixel.blue > pixel.green + 50;
        }
    }
    return found;
}

TEST(RealAppPrivacy, AFirefoxPrivateWindowOpenedWhileStreamingIsInNoPicture) {
    Desktop desktop(1280, 800);
    const FixtureWindow backdrop(desktop, {"--plain", "--frameless", "--color", "#00a000", "--frame", "0,0,1280,800"});
    Browser firefox(desktop, Browser::Kind::firefox, colourPage(desktop, "Normal page", "#0000ff"), false, "");
    const std::string normal = firefox.window("Normal page");
    place(desktop, normal, "0", "0", "500", "400");
    StreamClient stream(desktop, {"--cursor", "0"});
    stream.awaitPicture([](const Image& image) { return count(image, normalPage) > 20 * manyPixels; });
    for (int run = 0; run < 3; ++run) {
        const std::size_t since = stream.frames.size();
        const std::string opened = firefox.openPrivateWindowByKeys(normal);
        ASSERT_TRUE(eventually([&] { return purple(rootGrab(desktop)) > 100 * manyPixels; }))
            << purple(rootGrab(desktop)) << " purple pixels on the screen, saved as "
            << saved(desktop, rootGrab(desktop), "private-screen.png");
        const FixtureWindow marker(desktop,
                                   {"--plain", "--frameless", "--color", "#ff8000", "--frame", "1180,700,90,90"});
        stream.awaitPicture([](const Image& image) { return Rgb::at(image, 1220, 740).isNear({255, 128, 0}); });
        const std::vector<Image> pictures = stream.pictures(0, SIZE_MAX, 2);
        for (std::size_t index = since; index < pictures.size(); ++index) {
            EXPECT_LT(purple(pictures[index]), manyPixels)
                << "run " << run << ", picture " << index << " of " << pictures.size() << ", saved as "
                << saved(desktop, stream.picture(index), fmt::format("private-picture-{}-{}.png", run, index));
        }
        desktop.output({"xdotool", "windowactivate", "--sync", opened, "key", "--clearmodifiers", "ctrl+shift+w"});
        ASSERT_TRUE(eventually([&] { return purple(rootGrab(desktop)) < manyPixels; }));
    }
    EXPECT_EQ(stream.finish(), 0);
}

// A new normal window keeps Firefox's bare name for as long as its page is blank: it is held only as long as a private
// window takes to say that it is one, and then shows, in the stream as in a thumbnail.
TEST(RealAppPrivacy, ABlankFirefoxWindowShowsOnceAPrivateOneWouldHaveSaidSo) {
    Desktop desktop(1280, 800);
    const FixtureWindow backdrop(desktop, {"--plain", "--frameless", "--color", "#00a000", "--frame", "0,0,1280,800"});
    Browser firefox(desktop, Browser::Kind::firefox, colourPage(desktop, "Normal page", "#0000ff"), false, "");
    const std::string normal = firefox.window("Normal page");
    place(desktop, normal, "700", "0", "500", "400");
    StreamClient stream(desktop, {"--cursor", "0"});
    stream.awaitPicture([](const Image& image) { return count(image, normalPage) > 20 * manyPixels; });
    const Result before = desktop.run({"xdotool", "search", "--onlyvisible", "--name", "^Mozilla Firefox$"});
    desktop.output({"xdotool", "windowactivate", "--sync", normal, "key", "--clearmodifiers", "ctrl+n"});
    std::string blank;
    ASSERT_TRUE(eventually([&] {
        const Result found = desktop.run({"xdotool", "search", "--onlyvisible", "--name", "^Mozilla Firefox$"});
        blank = found.status == 0 && found.output != before.output ? std::string(Text::trimmed(found.output)) : "";
        return !blank.empty();
    }));
    place(desktop, blank, "0", "0", "600", "500");
    // The backdrop's green goes under the window once the window shows in its place.
    const Seconds start = Clock::uptime();
    stream.awaitPicture([](const Image& image) { return !Rgb::at(image, 300, 250).isNear({0, 160, 0}); });
    const Seconds shown = Clock::uptime() - start;
    EXPECT_EQ(desktop.output({"xdotool", "getwindowname", blank}), "Mozilla Firefox");
    // A look of its own holds the title from its own first look, for as long as Firefox may still be at work.
    EXPECT_TRUE(eventually([&] { return desktop.helper({"window-thumbnail", blank, "320"}).status == 0; }));
    EXPECT_EQ(stream.finish(), 0);
    fmt::print("the blank window showed {:.0f} ms after it was placed\n", shown / 1ms);
}

TEST(RealAppPrivacy, TheMenuOfANormalBrowserShows) {
    Desktop desktop(1280, 800);
    Browser chromium(desktop, Browser::Kind::chromium, colourPage(desktop, "Normal page", "#0000ff"), false,
                     "0,0,800,600");
    const std::string window = chromium.window("Normal page");
    place(desktop, window, "0", "0", "800", "600");
    StreamClient stream(desktop, {"--cursor", "0"});
    stream.awaitPicture([](const Image& image) { return Rgb::at(image, 600, 300).isNear(normalPage); });

    // The menu is a window of its own, over the page.
    desktop.output({"xdotool", "windowactivate", "--sync", window, "key", "--clearmodifiers", "alt+f"});
    const auto isMenu = [](const Image& image) {
        const Rgb spot = Rgb::at(image, 650, 300);
        return !spot.isNear(normalPage) && !spot.isNear({0, 0, 0});
    };
    ASSERT_TRUE(eventually([&] { return isMenu(rootGrab(desktop)); }));
    stream.awaitPicture(isMenu);
    desktop.output({"xdotool", "key", "Escape"});
    stream.awaitPicture([&](const Image& image) { return !isMenu(image); });

    // While a private window is open, the menus of every window of its browser hide with it.
    const std::string hidden =
        chromium.openPrivateWindowByKeys(window, colourPage(desktop, "Incognito page", incognito.css));
    place(desktop, hidden, "0", "0", "800", "600");
    // The stream shows what lies behind a private window, and the normal one, when it paints itself again afresh, is
    // blank for a moment, as a menu would be: out of the way, it leaves only black behind.
    place(desktop, window, "880", "0", "400", "300");
    stream.awaitPicture([](const Image& image) { return Rgb::at(image, 1080, 200).isNear(normalPage); });
    const std::size_t since = stream.frames.size();
    desktop.output({"xdotool", "windowactivate", "--sync", hidden, "key", "--clearmodifiers", "alt+f"});
    ASSERT_TRUE(eventually([&] { return isMenu(rootGrab(desktop)); }));
    const FixtureWindow marker(desktop, {"--plain", "--frameless", "--color", "#ff8000", "--frame", "1180,700,90,90"});
    stream.awaitPicture([](const Image& image) { return Rgb::at(image, 1220, 740).isNear({255, 128, 0}); });
    const std::vector<Image> pictures = stream.pictures();
    for (std::size_t index = since; index < pictures.size(); ++index) {
        EXPECT_FALSE(isMenu(pictures[index]))
            << "picture " << index << " of " << pictures.size() << ", saved as "
            << saved(desktop, stream.picture(index), fmt::format("menu-picture-{}.png", index));
    }
}

/// A window whose picture holds this many of a colour shows it.
bool shows(const Image& image, Rgb colour, int shrink = 1) {
    return count(image, colour) > manyPixels / (shrink * shrink);
}

/// What the person at the desk types into a prompt, and the password of the locked document.
constexpr std::string_view deskText = "open sesame";

/// A program of a row, and how its password field is reached.
struct Asking {
    std::shared_ptr<void> program; ///< Keeps it running.
    std::function<void()> focus;   ///< Gives the password field the focus; empty where it has it from the start.
    /// Once the desk has typed into the focused password field, what the program took from it.
    std::function<std::string()> took;
};

/// GTK's programs paint their prompts in the private colour, which they take from the user's style sheet, for the CSS
/// nodes of `painted`.
Program styled(Desktop& desktop, Words command, const std::string& painted) {
    const Path config = desktop.path() / "styled";
    std::filesystem::create_directories(config / "gtk-3.0");
    const std::string rule = fmt::format("{{ background-color: {}; background-image: none; }}", incognito.css);
    EXPECT_TRUE(Files::write(config / "gtk-3.0/gtk.css", painted + " " + rule));
    command.insert(command.begin(), {"env", "XDG_CONFIG_HOME=" + config.string()});
    return desktop.start(command);
}

/// A program that prints what its field took on OK, which Return presses.
Asking printing(Desktop& desktop, Words command, const std::string& painted,
                std::function<std::string(const std::string&)> field = {}) {
    auto program = std::make_shared<Program>(styled(desktop, std::move(command), painted));
    return {program, {}, [&desktop, program, field = std::move(field)] {
                desktop.output({"xdotool", "key", "Return"});
                const std::string line = program->readLine();
                return field ? field(line) : line;
            }};
}

/// A prompt of a program's own (ToolkitFields/prompt.py), shown once the program has run for `after` seconds.
Asking ownPrompt(Desktop& desktop, const char* toolkit, const char* echo, const char* title, const char* after = "0") {
    auto program = std::make_shared<Program>(
        desktop.start({"/usr/bin/python3", (Paths::sourceFolder() / "Tests/Support/ToolkitFields/prompt.py").string(),
                       toolkit, echo, title, "--color", incognito.css, "--after", after}));
    return {program, {}, [&desktop, program] {
                desktop.output({"xdotool", "key", "Return"});
                return program->readLine();
            }};
}

/// A Writer document that opens only with `deskText`, made by LibreOffice itself in the profile given.
Path lockedDocument(const Desktop& desktop, const Path& profile) {
    const std::string installation = "-env:UserInstallation=file://" + profile.string();
    desktop.output({"soffice", installation, "--headless", "--terminate_after_init"});
    const Path document = desktop.path() / "locked.odt";
    const std::string module = fmt::format(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE script:module PUBLIC "-//OpenOffice.org//DTD OfficeDocument 1.0//EN" "module.dtd">
<script:module xmlns:script="http://openoffice.org/2000/script" script:name="Module1" script:language="StarBasic">
Sub Main
    Dim noArgs()
    Dim doc As Object
    doc = StarDesktop.loadComponentFromURL("private:factory/swriter", "_blank", 0, noArgs())
    doc.getText().setString("Locked text")
    Dim args(1) As New com.sun.star.beans.PropertyValue
    args(0).Name = "FilterName"
    args(0).Value = "writer8"
    args(1).Name = "Password"
    args(1).Value = "{}"
    doc.storeToURL("file://{}", args())
    doc.close(True)
End Sub
</script:module>
)",
                                           deskText, document.string());
    if (!Files::write(profile / "user/basic/Standard/Module1.xba", module)) throw std::runtime_error("no profile");
    desktop.output({"soffice", installation, "--headless", "--norestore", "macro:///Standard.Module1.Main"});
    if (!Files::exists(document)) throw std::runtime_error("LibreOffice made no locked document");
    return document;
}

Asking officePrompt(Desktop& desktop) {
    const Path profile = desktop.path() / "office";
    const Path document = lockedDocument(desktop, profile);
    auto program = std::make_shared<Program>(styled(
        desktop, {"soffice", "-env:UserInstallation=file://" + profile.string(), "--norestore", "--nologo", document},
        "dialog, dialog *"));
    return {
        program, {}, [&desktop] {
            desktop.output({"xdotool", "key", "Return"});
            const bool opened = eventually([&] {
                return desktop.run({"xdotool", "search", "--name", "^locked.odt - LibreOffice Writer$"}).status == 0;
            });
            return opened ? std::string(deskText) : std::string("a wrong password");
        }};
}

InputRecord keyDown(std::uint16_t usage) {
    return {.kind = InputKind::key, .phase = InputPhase::down, .a = static_cast<std::int16_t>(usage)};
}

/// What a prompt's program lets be known of where its keys go.
enum class Told {
    focus,   ///< It speaks AT-SPI, and tells that its password field has the focus.
    nothing, ///< It cannot tell: there is no known focus to type into.
    /// It holds the keyboard grabbed, where no process of Tolvi can tell that the keys go to the focused window: a grab
    /// that began before the process could see whose it is, or a prompt's behind the focus.
    grab,
};

/// `type-text`, the stream's text and its key downs are refused, and the field takes what the desk types. They are
/// refused as secure where the focus is a password field or is not known, else as protected.
void expectOnlyTheDeskTypes(Desktop& desktop, StreamClient& stream, const Asking& asking, const std::string& window,
                            const std::string& what, Told told = Told::focus) {
    desktop.output({"xdotool", "windowactivate", "--sync", window});
    if (asking.focus) asking.focus();
    const Result refused = told == Told::focus ? Result{4, "", "password field focused\n"}
                                               : Result{5, "", "focused element unknown or not a text field\n"};
    EXPECT_EQ(desktop.helper({"type-text", R"({"text":"abcd"})"}), refused) << what;
    {
        StreamClient log(desktop, {"--input", "log", "--source", "synthetic", "--fps", "5"});
        const bool isSecure = told != Told::nothing;
        const char* reason = isSecure ? "secure" : "protected";
        EXPECT_EQ(log.nextMessage("helper.secure")["on"], isSecure) << what;
        EXPECT_EQ(log.verdictOf(InputRecord::text("a", 0)[0])["refused"], reason) << what;
        EXPECT_EQ(log.verdictOf(keyDown(0x04))["refused"], reason) << what;
    }
    std::vector<InputRecord> typing = InputRecord::text("PHONE", 0);
    typing.push_back(keyDown(0x04));
    stream.input(typing);
    // The person at the desk types on: what the stream sent before has been judged by then.
    stream.input({{.kind = InputKind::pointer, .phase = InputPhase::move, .u = 1024, .v = 1024}});
    ASSERT_TRUE(eventually([&] { return desktop.output({"xdotool", "getmouselocation"}).starts_with("x:20 y:12 "); }));
    desktop.output({"xdotool", "type", std::string(deskText)});
    EXPECT_EQ(asking.took(), deskText) << what;
}

/// A program of a test's table, which shows a window in a colour of its own.
struct PromptRow {
    std::string name;
    std::string title;
    bool isPrompt;
    std::function<Asking(Desktop&)> start;
    Told told = Told::focus;
    Rgb colour = incognito.rgb; ///< Of its window, where its program paints in colours of its own.
};

/// A prompt is in no picture, thumbnail or screenshot, and only the desk types into it; another window shows.
void expectJudged(const PromptRow& row) {
    const Rgb prompt = row.colour;
    const std::string what = row.name + (row.isPrompt ? " prompt" : " window");
    Desktop desktop(1280, 800);
    const FixtureWindow backdrop(desktop, {"--plain", "--frameless", "--color", "#00a000", "--frame", "0,0,1280,800"});
    StreamClient stream(desktop, {"--cursor", "0"});
    stream.awaitPicture([](const Image& image) { return Rgb::at(image, 640, 400).isNear(behind); });
    const Asking asking = row.start(desktop);
    ASSERT_TRUE(eventually([&] { return shows(rootGrab(desktop), prompt); }))
        << what << ", saved as " << saved(desktop, rootGrab(desktop), "prompt-screen.png");
    const std::string window = std::string(
        Text::split(desktop.output({"xdotool", "search", "--onlyvisible", "--name", "^" + row.title + "$"}), '\n')
            .front());
    const FixtureWindow marker(desktop, {"--plain", "--frameless", "--color", "#ff8000", "--frame", "1180,700,90,90"});
    stream.awaitPicture([&](const Image& image) { return Rgb::at(image, 1220, 740).isNear({255, 128, 0}); });
    if (!row.isPrompt) {
        stream.awaitPicture([&](const Image& image) { return shows(image, prompt); });
        return;
    }
    EXPECT_EQ(desktop.helper({"window-thumbnail", window, "320"}).status, 11) << what;
    const std::string display = desktop.helperReply({"displays"}).items().at(0)["id"].string().value();
    const Picture::Color colour{prompt.red, prompt.green, prompt.blue};
    EXPECT_LT(
        Picture::fromReply(desktop, desktop.helperReply({"display-thumbnail", display, "320"})["data"]).share(colour),
        0.001)
        << what << " in the display thumbnail";
    const Path screenshot = desktop.helperReply({"capture", "screenshot"})["path"].string().value();
    EXPECT_LT(Picture(desktop, asBytes(Files::read(screenshot).value())).share(colour), 0.001)
        << what << " in the screenshot";
    expectOnlyTheDeskTypes(desktop, stream, asking, window, what, row.told);
    EXPECT_EQ(stream.finish(), 0);
    const std::vector<Image> pictures = stream.pictures(0, SIZE_MAX, 2);
    const auto leaked = std::ranges::count_if(pictures, [&](const Image& image) { return shows(image, prompt, 2); });
    EXPECT_EQ(leaked, 0) << what << ": in " << leaked << " of " << pictures.size() << " pictures";
}

// Programs on no list ask for a password in a dialog, or in a main window that asks for nothing but a name beside it:
// no picture holds them, and only the desk types into them; while a main window with a password field among other
// fields, and a dialog without one, shows.
TEST(RealAppPrivacy, NoPictureHoldsAPasswordPromptOfAnyProgram) {
    std::vector<PromptRow> rows{
        {"zenity --password", "Unlock", true,
         [](Desktop& desktop) {
             return printing(desktop, {"zenity", "--password", "--title", "Unlock"}, "*");
         }},
        // A main window of its own, as is the next.
        {"yad --entry --hide-text", "Yad unlock", true,
         [](Desktop& desktop) {
             return printing(desktop, {"yad", "--entry", "--hide-text", "--title", "Yad unlock"}, "*");
         }},
        {"yad --form with a name and a password", "Yad sign-in", true,
         [](Desktop& desktop) {
             Asking asking =
                 printing(desktop, {"yad", "--form", "--title", "Yad sign-in", "--field=Name", "--field=Password:H"},
                          "*", [](const std::string& line) { return std::string(Text::split(line, '|').at(1)); });
             asking.focus = [&desktop] { desktop.output({"xdotool", "key", "Tab"}); };
             return asking;
         }},
        // Its title ends in the name of its program, which its frame on the bus is named without.
        {"Qt 5 password input dialog", "Qt unlock", true,
         [](Desktop& desktop) { return ownPrompt(desktop, "qt5", "password", "Qt unlock"); }},
        {"Qt 6 password input dialog", "Qt unlock", true,
         [](Desktop& desktop) { return ownPrompt(desktop, "qt6", "password", "Qt unlock"); }},
        {"Qt 6 input dialog", "Qt name", false,
         [](Desktop& desktop) { return ownPrompt(desktop, "qt6", "text", "Qt name"); }},
        // GTK 4 joins the accessibility bus only once its first window shows, here long after it started.
        {"GTK 4 password window of a program that has run a while", "Gtk unlock", true,
         [](Desktop& desktop) { return ownPrompt(desktop, "gtk4", "password", "Gtk unlock", "3"); }},
        {"LibreOffice opening a locked document", "Enter Password - locked.odt - LibreOffice", true, officePrompt},
    };
    for (const char* toolkit : {"gtk3", "gtk4", "qt5", "qt6"}) {
        for (const bool dialog : {true, false}) {
            const std::string title = fmt::format("Fields {}{}", toolkit, dialog ? " prompt" : "");
            rows.push_back({toolkit, title, dialog, [toolkit, dialog](Desktop& desktop) {
                                auto fields = std::make_shared<ToolkitFields>(desktop, toolkit, incognito.css, dialog);
                                return Asking{fields, [fields] { fields->focus("password"); },
                                              [fields] { return fields->content("password"); }};
                            }});
        }
    }
    for (const PromptRow& row : rows) expectJudged(row);
}

/// A prompt of the kind that GnuPG starts, which takes its questions on its input and prints the answer, copied under
/// a name that is on no list.
Asking pinentry(Desktop& desktop, const char* program, const char* name, const char* title, Words command) {
    const Path copy = desktop.path() / name;
    std::filesystem::copy_file(Path("/usr/bin") / program, copy);
    command.push_back(copy);
    auto entry = std::make_shared<Program>(desktop.start(command));
    entry->writeLine(fmt::format("SETTITLE {}", title));
    entry->writeLine("GETPIN");
    return {entry, {}, [&desktop, entry] {
                desktop.output({"xdotool", "key", "Return"});
                // A greeting and an OK for the title come first.
                for (std::string line = entry->readLine();; line = entry->readLine()) {
                    if (line.starts_with("D ")) return line.substr(2);
                    if (line.starts_with("ERR")) return line;
                }
            }};
}

/// A prompt of the kind that the secure shell's tools start, which prints the answer, copied under a name on no list.
Asking copiedAskpass(Desktop& desktop, const Path& program, const char* name) {
    const Path copy = desktop.path() / name;
    std::filesystem::copy_file(program, copy);
    auto asking = std::make_shared<Program>(desktop.start({copy.string(), "Unlock"}));
    return {asking, {}, [&desktop, asking] {
                desktop.output({"xdotool", "key", "Return"});
                return asking->readLine();
            }};
}

// Toolkits that never speak AT-SPI, or only when the desktop is set up to load their bridge: their programs cannot
// tell what a window holds, so a dialog of theirs counts as a prompt, and a window whose size they fix or that stays
// above the others where its program is a prompt's or holds the keyboard, while their main windows show.
TEST(RealAppPrivacy, NoPictureHoldsAPromptOfAProgramThatCannotTell) {
    const std::string painted = fmt::format("*background: {}\n", incognito.css);
    const std::vector<PromptRow> rows{
        {"Tk password dialog", "Tk unlock", true,
         [](Desktop& desktop) { return ownPrompt(desktop, "tk", "password", "Tk unlock"); }, Told::nothing},
        {"Tk main window", "Tk name", false,
         [](Desktop& desktop) { return ownPrompt(desktop, "tk", "text", "Tk name"); }, Told::nothing},
        {"Swing option pane", "Java unlock", true,
         [](Desktop& desktop) {
             auto program = std::make_shared<Program>(
                 desktop.start({"java", (Paths::sourceFolder() / "Tests/Support/ToolkitFields/Prompt.java").string(),
                                "Java unlock", incognito.css}));
             return Asking{program, {}, [&desktop, program] {
                               desktop.output({"xdotool", "key", "Return"});
                               return program->readLine();
                           }};
         },
         Told::nothing},
        // A window of its own, of fixed size.
        {"FLTK prompt", "Fltk unlock", true,
         [painted](Desktop& desktop) {
             desktop.run({"xrdb", "-merge"}, painted);
             return pinentry(desktop, "pinentry-fltk", "fltk-unlock", "Fltk unlock", {});
         },
         Told::nothing},
        // GTK 2 loads no bridge unless the desktop names it.
        {"GTK 2 prompt", "Gtk2 unlock", true,
         [](Desktop& desktop) {
             const Path style = desktop.path() / "gtkrc";
             const std::string rule = fmt::format("style \"p\" {{ bg[NORMAL] = \"{}\" }}\n", incognito.css);
             EXPECT_TRUE(Files::write(style, rule + "class \"*\" style \"p\"\n"));
             return pinentry(desktop, "pinentry-gtk-2", "gtk2-unlock", "Gtk2 unlock",
                             {"env", "GTK2_RC_FILES=" + style.string()});
         },
         Told::grab},
        // A main window that can be resized, but over the whole screen and above every other.
        {"GTK 2 prompt over the whole screen", "ssh-askpass-fullscreen", true,
         [](Desktop& desktop) {
             auto program = std::make_shared<Program>(desktop.start({"ssh-askpass-fullscreen", "Unlock"}));
             return Asking{program, {}, [&desktop, program] {
                               desktop.output({"xdotool", "key", "Return"});
                               return program->readLine();
                           }};
         },
         Told::grab, Rgb{255, 255, 255}}, // It shades the screen and paints only its field white.
        // Of fixed size and transient for itself, copied under a name on no list.
        {"Xt prompt", "OpenSSH Authentication Passphrase Request", true,
         [](Desktop& desktop) {
             // Its own resources name each of its parts.
             desktop.run({"xrdb", "-merge"}, fmt::format("SshAskpass*?.background: {}\n", incognito.css));
             return copiedAskpass(desktop, "/usr/libexec/ssh-askpass/x11-ssh-askpass", "xt-unlock");
         },
         Told::grab},
        // Told only by the grab of the keyboard that it holds while it asks.
        {"GTK 2 prompt over the whole screen, under a name on no list", "shade-unlock", true,
         [](Desktop& desktop) { return copiedAskpass(desktop, "/usr/bin/ssh-askpass-fullscreen", "shade-unlock"); },
         Told::grab, Rgb{255, 255, 255}},
        {"xterm", "Xterm", false,
         [](Desktop& desktop) {
             return Asking{
                 std::make_shared<Program>(desktop.start({"xterm", "-T", "Xterm", "-bg", incognito.css})), {}, {}};
         },
         Told::nothing},
    };
    for (const PromptRow& row : rows) expectJudged(row);
}

// While a prompt holds the keyboard grabbed, the keys go to it, whichever window has the focus: the phone's are refused
// even where a text field of a program that tells has it.
TEST(RealAppPrivacy, NoPhoneKeyReachesAPromptThatHoldsTheKeyboardFromBehindTheFocus) {
    Desktop desktop(1280, 800);
    ToolkitFields fields(desktop, "qt5");
    fields.focus("text");
    EXPECT_EQ(desktop.helper({"type-text", R"({"text":"ab"})"}).status, 0);
    EXPECT_TRUE(eventually([&] { return fields.content("text") == "ab"; }));
    Asking asking = copiedAskpass(desktop, "/usr/libexec/ssh-askpass/x11-ssh-askpass", "xt-unlock");
    ASSERT_TRUE(eventually([&] {
        return desktop
                   .run({"xdotool", "search", "--onlyvisible", "--name", "^OpenSSH Authentication Passphrase Request$"})
                   .status == 0;
    }));
    asking.focus = [&fields] { fields.focus("text"); };
    const std::string window = std::string(
        Text::split(desktop.output({"xdotool", "search", "--onlyvisible", "--name", "^Fields qt5$"}), '\n').front());
    StreamClient stream(desktop, {"--cursor", "0"});
    expectOnlyTheDeskTypes(desktop, stream, asking, window, "a Qt 5 text field before a prompt that grabs", Told::grab);
    EXPECT_EQ(stream.finish(), 0);
    EXPECT_EQ(fields.content("text"), "ab");
}

/// A window of a program that cannot tell, kept above the others or of a size its program fixes, as terminals, videos,
/// games and small tools are: nothing of it says prompt.
struct OrdinaryRow {
    std::string name;
    std::string title;
    /// Shows it in the private colour, and keeps it running. Once it takes a click, it makes the file given.
    std::function<std::shared_ptr<void>(Desktop&, const Path& clicked)> start;
    bool isBeforeTheStream = false; ///< It is kept above once it shows, and the stream starts over it.
};

/// A Swing frame of fixed size, started from its source.
std::shared_ptr<void> fixedFrame(Desktop& desktop, const Path& clicked) {
    const Path source = desktop.path() / "Fixed.java";
    EXPECT_TRUE(Files::write(source, fmt::format(R"(import java.awt.Color;
import java.awt.event.MouseAdapter;
import java.awt.event.MouseEvent;
import java.nio.file.Files;
import java.nio.file.Path;
import javax.swing.JFrame;
public class Fixed {{
    public static void main(String[] arguments) {{
        javax.swing.SwingUtilities.invokeLater(() -> {{
            JFrame frame = new JFrame("Java fixed");
            frame.getContentPane().setBackground(Color.decode("{}"));
            frame.getContentPane().addMouseListener(new MouseAdapter() {{
                @Override
                public void mousePressed(MouseEvent event) {{
                    try {{ Files.writeString(Path.of("{}"), "clicked"); }} catch (Exception error) {{ }}
                }}
            }});
            frame.setSize(320, 240);
            frame.setLocation(300, 200);
            frame.setResizable(false);
            frame.setVisible(true);
        }});
    }}
}}
)",
                                                 incognito.css, clicked.string())));
    return std::make_shared<Program>(desktop.start({"java", source.string()}));
}

// Shown within about a second, whether it comes while streaming or the stream starts over it, and the phone's clicks
// reach it.
TEST(RealAppPrivacy, AWindowAboveOrOfFixedSizeOfAProgramThatCannotTellShowsAndTakesClicks) {
    const std::vector<OrdinaryRow> rows{
        // It reports a click to its shell, which keeps it.
        {"xterm kept above", "Xterm",
         [](Desktop& desktop, const Path& clicked) {
             const std::string shell =
                 fmt::format(R"(stty raw -echo; printf '\033[?1000h'; head -c 6 > "{}.part"; mv "{}.part" "{}")",
                             clicked.string(), clicked.string(), clicked.string());
             return std::make_shared<Program>(desktop.start({"xterm", "-T", "Xterm", "-geometry", "60x16+300+200",
                                                             "-bg", incognito.css, "-e", "sh", "-c", shell}));
         },
         true},
        {"mpv --ontop", "Video - mpv",
         [](Desktop& desktop, const Path& clicked) {
             const Path bindings = desktop.path() / "input.conf";
             EXPECT_TRUE(
                 Files::write(bindings, fmt::format("MBTN_LEFT run /usr/bin/touch \"{}\"\n", clicked.string())));
             return std::make_shared<Program>(
                 desktop.start({"mpv", "--vo=x11", "--ontop", "--no-audio", "--loop=inf", "--title=Video - mpv",
                                "--input-conf=" + bindings.string(), "--geometry=320x240+300+200",
                                "av://lavfi:color=c=0xff00ff:s=320x240:r=10"}));
         }},
        {"Tk window of fixed size", "Tk fixed",
         [](Desktop& desktop, const Path& clicked) {
             return std::make_shared<Program>(desktop.start(
                 {"python3", "-c",
                  fmt::format("import tkinter\nroot = tkinter.Tk()\nroot.title('Tk fixed')\nroot.geometry('+300+200')\n"
                              "root.configure(background='{}', width=320, height=240)\nroot.resizable(False, False)\n"
                              "root.bind('<ButtonPress-1>', lambda event: open('{}', 'w').write('clicked'))\n"
                              "root.mainloop()\n",
                              incognito.css, clicked.string())}));
         }},
        {"Swing frame of fixed size", "Java fixed", fixedFrame},
    };
    for (const OrdinaryRow& row : rows) {
        Desktop desktop(1280, 800);
        const FixtureWindow backdrop(desktop,
                                     {"--plain", "--frameless", "--color", "#00a000", "--frame", "0,0,1280,800"});
        std::optional<StreamClient> stream;
        const auto startStream = [&] {
            stream.emplace(desktop, Words{"--cursor", "0"});
            stream->awaitPicture([](const Image& image) { return Rgb::at(image, 20, 780).isNear(behind); });
        };
        if (!row.isBeforeTheStream) startStream();
        const Path clicked = desktop.path() / "clicked";
        const std::shared_ptr<void> program = row.start(desktop, clicked);
        std::string window;
        ASSERT_TRUE(eventually([&] {
            const Result found = desktop.run({"xdotool", "search", "--onlyvisible", "--name", "^" + row.title + "$"});
            window = std::string(Text::split(found.output, '\n').front());
            return found.status == 0;
        })) << row.name;
        if (row.isBeforeTheStream) {
            desktop.output({"wmctrl", "-i", "-r", window, "-b", "add,above"});
            ASSERT_TRUE(eventually([&] {
                return desktop.output({"xprop", "-id", window, "_NET_WM_STATE"}).find("_NET_WM_STATE_ABOVE") !=
                       std::string::npos;
            })) << row.name;
            startStream();
        }
        const auto since = std::chrono::steady_clock::now();
        stream->awaitPicture([](const Image& image) { return shows(image, incognito.rgb); });
        const auto shown = std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
        std::cout << row.name << ": shown " << shown << " s after it showed on the screen or the stream started\n";

        const std::string place = desktop.output({"xdotool", "getwindowgeometry", "--shell", window});
        const auto value = [&](std::string_view name) {
            const std::string key = "\n" + std::string(name) + "=";
            const std::size_t at = place.find(key) + key.size();
            return std::stod(place.substr(at, place.find('\n', at) - at));
        };
        const double x = value("X") + value("WIDTH") / 2;
        const double y = value("Y") + value("HEIGHT") / 2;
        const auto at = [](InputPhase phase, double px, double py, std::uint8_t buttons) {
            return InputRecord{.kind = InputKind::pointer,
                               .phase = phase,
                               .buttons = buttons,
                               .u = InputRecord::unit((px + 0.5) / 1280),
                               .v = InputRecord::unit((py + 0.5) / 800),
                               .a = 1};
        };
        {
            // Judged once more, by a process of its own.
            StreamClient log(desktop, {"--input", "log", "--source", "synthetic", "--fps", "5"});
            EXPECT_TRUE(eventually([&] { return !log.verdictOf(at(InputPhase::down, x, y, 1)).has("refused"); }))
                << row.name;
        }
        stream->input({at(InputPhase::move, x, y, 0), at(InputPhase::down, x, y, 1), at(InputPhase::up, x, y, 0)});
        EXPECT_TRUE(eventually([&] { return Files::exists(clicked); })) << row.name << " took no click";
        EXPECT_EQ(stream->finish(), 0);
    }
}

} // namespace
} // namespace tolvi::test
