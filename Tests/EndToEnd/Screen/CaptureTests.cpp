#include "Support/FixtureWindow.h"
#include "Support/Scenery.h"
#include "Support/StreamClient.h"
#include "Support/StubLoginService.h"
#include "TolviCore/Screen/ScreenPrivacy.h"
#include "TolviLinux/LinuxPlatform.h"
#include "TolviLinux/X11/XServerGrab.h"
#include "TolviPlatform/ScreenCapture.h"
#include "TolviScreen/Protocol/HostClock.h"

#include <cmath>
#include <csignal>
#include <sstream>
#include <thread>

#include <gmock/gmock.h>
#include <xcb/composite.h>

namespace tolvi::test {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr Rgb black{0, 0, 0};
constexpr Rgb green{0, 160, 0};
constexpr Rgb orange{255, 128, 0};
constexpr Rgb magenta{255, 0, 255};
constexpr Rgb blue{0, 0, 192};

Words plain(const char* color, const char* frame, Words more = {"--frameless"}) {
    more.insert(more.end(), {"--plain", "--color", color, "--frame", frame});
    return more;
}

struct Spot {
    int x;
    int y;
    Rgb colour;
};

auto shows(std::vector<Spot> spots) {
    return [spots = std::move(spots)](const Image& image) {
        return std::ranges::all_of(spots, [&](const Spot& spot) {
            return spot.x < image.width && spot.y < image.height && Rgb::at(image, spot.x, spot.y).isNear(spot.colour);
        });
    };
}

bool hasMagenta(const Image& image) {
    const std::uint8_t* end = image.pixels.data() + image.pixels.size();
    for (const std::uint8_t* pixel = image.pixels.data(); pixel != end; pixel += 4) {
        if (pixel[0] > 160 && pixel[1] < 80 && pixel[2] > 160) return true;
    }
    return false;
}

/// Ends the stream and gives all its pictures, none of which may hold the hidden window's colour.
std::vector<Image> everyPictureWithoutMagenta(StreamClient& stream) {
    EXPECT_EQ(stream.finish(), 0);
    std::vector<Image> pictures = stream.pictures(0, SIZE_MAX, 2);
    EXPECT_EQ(pictures.size(), stream.frames.size());
    EXPECT_EQ(std::ranges::count_if(pictures, hasMagenta), 0);
    return pictures;
}

Image rootGrab(const Desktop& desktop, int width, int height) {
    const Result grab =
        desktop.run({"ffmpeg", "-f", "x11grab", "-draw_mouse", "0", "-i", desktop.environment.at("DISPLAY"),
                     "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "bgra", "-"});
    return {width, height, toBytes(grab.output)};
}

/// In decibels, of the green channel.
double likeness(const Image& a, const Image& b) {
    double squares = 0;
    for (std::size_t i = 1; i < a.pixels.size(); i += 4) squares += std::pow(a.pixels[i] - b.pixels[i], 2);
    return 10 * std::log10(255.0 * 255 * a.width * a.height / squares);
}

std::string idOf(const FixtureWindow& window) {
    return std::to_string(window.id());
}

TEST(ScreenCapture, ShowsTheDisplayACropAndACoveredWindow) {
    Desktop desktop(800, 600);
    FixtureWindow below(desktop, plain("#00a000", "100,100,400,300"));
    FixtureWindow above(desktop, plain("#ff8000", "300,200,400,300"));

    StreamClient display(desktop, {"--cursor", "0"});
    EXPECT_EQ(display.ready()["content"].text(), R"({"h":600,"w":800,"x":0,"y":0})");
    display.awaitPicture(shows({{96, 96, black}, {104, 104, green}, {296, 250, green}, {304, 250, orange}}));
    StreamClient crop(desktop, {"--crop", "2500,2500,5000,5000", "--width", "200", "--codec", "hevc"});
    EXPECT_EQ(crop.ready()["content"].text(), R"({"h":300,"w":400,"x":200,"y":150})");
    crop.awaitPicture(shows({{44, 60, green}, {56, 60, orange}, {180, 10, black}}));
    StreamClient window(desktop, {"--source", "window", "--window", idOf(below), "--cursor", "0"});
    EXPECT_EQ(window.ready()["width"], 400);
    window.awaitPicture(shows({{4, 4, green}, {395, 295, green}}));

    desktop.output({"xdotool", "windowmove", idOf(above), "0", "0"});
    display.awaitPicture(shows({{4, 4, orange}, {450, 350, green}, {650, 450, black}}));
    below.program().signal(SIGKILL);
    display.awaitPicture(shows({{450, 350, black}}));
    EXPECT_EQ(window.wait(), 2);
    EXPECT_THAT(window.program().errors(), HasSubstr("screen: no-window: the window is gone\n"));
}

// A window is composed in every picture, and the display only at first; the pointer leaves no trace where it was.
TEST(ScreenCapture, DrawsThePointerWhereItMoves) {
    Desktop desktop(400, 300);
    const FixtureWindow window(desktop, plain("#00a000", "0,0,400,300"));
    const auto isMarkedNear = [](const Image& image, int x, int y) {
        for (int i = 0; i < 20 * 20; ++i) {
            if (Rgb::at(image, x - 10 + i % 20, y - 10 + i / 20).red > 150) return true;
        }
        return false;
    };
    for (const Words& source : {Words{}, Words{"--source", "window", "--window", idOf(window)}}) {
        SCOPED_TRACE(source.empty() ? "display" : "window");
        StreamClient stream(desktop, source);
        const std::vector<std::pair<int, int>> places{{50, 50}, {300, 200}, {50, 200}, {300, 50}};
        for (auto place = places.begin(); place != places.end(); ++place) {
            desktop.output({"xdotool", "mousemove", std::to_string(place->first), std::to_string(place->second)});
            stream.awaitPicture([&](const Image& image) {
                const auto isLeft = [&](const auto& before) {
                    return isMarkedNear(image, before.first, before.second);
                };
                return isMarkedNear(image, place->first, place->second) && std::none_of(places.begin(), place, isLeft);
            });
        }
    }
}

TEST(ScreenCapture, SharpensAStillScreenOnceAndThenRests) {
    Desktop desktop(960, 540);
    Scenery scenery(desktop, "text");
    for (const char* codec : {"h264", "hevc"}) {
        SCOPED_TRACE(codec);
        StreamClient stream(desktop, {"--cursor", "0", "--codec", codec});
        EXPECT_TRUE(stream.nextFrame().keyframe);
        scenery.toggleMotion();
        EXPECT_EQ(stream.nextMessage("helper.motion")["on"], true);
        scenery.toggleMotion();
        EXPECT_EQ(stream.nextMessage("helper.motion")["on"], false);
        while (!stream.frames.back().keyframe) stream.nextFrame();
        const std::size_t crisp = stream.frames.size() - 1;
        EXPECT_FALSE(stream.frames[crisp - 1].keyframe);
        EXPECT_FALSE(stream.program().hasOutput(1s));

        const Image truth = rootGrab(desktop, 960, 540);
        EXPECT_GT(likeness(stream.picture(crisp), truth), std::max(likeness(stream.picture(crisp - 1), truth), 38.0));

        stream.control(R"({"t":"keyframe"})");
        EXPECT_TRUE(stream.nextFrame().keyframe);
    }
}

// The page bypasses the window manager, as a menu does, and shows only once every other window of its program is judged
// not hidden: all of them together, not one a moment.
TEST(ScreenCapture, ShowsAMenuOverAHundredWindowsOfItsProgramFromTheFirstPicture) {
    Desktop desktop(960, 540);
    Scenery scenery(desktop, "text", 100);
    StreamClient stream(desktop, {"--cursor", "0"});
    stream.nextFrame();
    EXPECT_GT(likeness(stream.picture(0), rootGrab(desktop, 960, 540)), 20.0);
}

TEST(ScreenCapture, ResumesAfterABacklogWithTheConfigurationItDropped) {
    Desktop desktop(960, 540);
    Scenery scenery(desktop, "noise");
    scenery.toggleMotion();
    // Nothing tells from outside when the backlog is full, so stall for longer until the resize was among the drops.
    for (Seconds stall = 3s; stall < patience; stall *= 2) {
        StreamClient stream(desktop, {"--bitrate", "40000000"});
        stream.nextFrame();
        sleepFor(stall);
        stream.control(R"({"t":"resize","w":480,"h":540})");
        sleepFor(stall / 4);
        const VideoFrame resumed = stream.nextFrame([](const VideoFrame& frame) { return frame.configId == 2; });
        const std::size_t index = stream.frames.size() - 1;
        if (resumed.frameId == stream.frames[index - 1].frameId + 1) continue;

        EXPECT_TRUE(resumed.keyframe && resumed.discontinuity);
        EXPECT_EQ(stream.configs.back().width, 480);
        stream.nextFrame();
        EXPECT_EQ(stream.finish(), 0);
        EXPECT_EQ(stream.pictures(index, SIZE_MAX, 10).size(), stream.frames.size() - index);
        return;
    }
    FAIL() << "no frame was dropped";
}

TEST(ScreenPrivacy, NoFrameHoldsAPixelOfAHiddenWindow) {
    Desktop desktop(640, 400);
    const FixtureWindow backdrop(desktop, plain("#00a000", "0,0,640,400"));
    // Stopped, it paints nothing, and keeps the copy of the browser above it that its pixmap starts as.
    FixtureWindow frozen(desktop, plain("#ff8000", "100,100,100,100"));
    std::optional<FixtureWindow> browser(std::in_place, desktop,
                                         plain("#ff00ff", "20,40,300,200", {"--title", "Private Browsing"}));
    const FixtureWindow own(desktop, plain("#ff00ff", "400,250,200,120", {"--class", "io.tolvi.host"}));
    frozen.program().signal(SIGSTOP);

    StreamClient stream(desktop, {"--cursor", "0"});
    stream.awaitPicture(shows({{50, 80, green}, {500, 300, green}}));
    {
        const FixtureWindow vault(desktop, plain("#ff00ff", "200,60,300,250", {"--class", "KeePassXC"}));
        const FixtureWindow ordinary(desktop, plain("#ff8000", "250,120,100,100"));
        Words drag{"xdotool"};
        for (int step = 0; step < 40; ++step) {
            const auto at = [&](int start, int stride) { return std::to_string(start + stride * step); };
            drag.insert(drag.end(), {"windowmove", idOf(vault), at(200, -4), at(60, 1), "windowsize", idOf(*browser),
                                     at(300, 5), at(200, 3), "windowsize", idOf(frozen), at(100, 6), at(100, 4),
                                     "windowsize", idOf(ordinary), at(100, 3), at(100, 2), "sleep", "0.01"});
        }
        desktop.output(drag);
        EXPECT_TRUE(eventually([&] { return hasMagenta(rootGrab(desktop, 640, 400)); }));
        stream.awaitPicture(shows({{50, 80, green}, {450, 280, orange}}));
    }
    browser.reset();
    stream.awaitPicture(shows({{450, 280, green}}));

    everyPictureWithoutMagenta(stream);
}

/// The topmost child of the root that covers the screen.
xcb_window_t pageOf(XConnection& x) {
    const auto tree = x.reply(xcb_query_tree_reply, xcb_query_tree(x.get(), x.root()));
    const std::span children(xcb_query_tree_children(tree.get()), static_cast<std::size_t>(tree->children_len));
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        const auto geometry = x.reply(xcb_get_geometry_reply, xcb_get_geometry(x.get(), *child));
        const auto facts = x.reply(xcb_get_window_attributes_reply, xcb_get_window_attributes(x.get(), *child));
        if (geometry && facts && facts->map_state == XCB_MAP_STATE_VIEWABLE &&
            geometry->width == x.screen().width_in_pixels) {
            return *child;
        }
    }
    return XCB_NONE;
}

/// The child of the root that holds a window.
xcb_window_t layerOf(XConnection& x, xcb_window_t window) {
    for (;;) {
        const auto tree = x.reply(xcb_query_tree_reply, xcb_query_tree(x.get(), window));
        if (!tree || tree->parent == x.root()) return window;
        window = tree->parent;
    }
}

/// Whether the capture composes its pictures from that layer's own pixmap. While it composes them from all the windows,
/// each that shows is redirected; copying the screen, or taking one window, it leaves the others out of redirection.
/// Only a redirected window has a pixmap to name.
bool isRedirected(XConnection& x, xcb_window_t layer) {
    if (!x.reply(xcb_composite_query_version_reply, xcb_composite_query_version(x.get(), 0, 4))) return false;
    const xcb_pixmap_t pixmap = xcb_generate_id(x.get());
    const bool isNamed = x.succeeded(xcb_composite_name_window_pixmap_checked(x.get(), layer, pixmap));
    if (isNamed) xcb_free_pixmap(x.get(), pixmap);
    return isNamed;
}

/// A moment of the capture comes only with a picture: `nudge` brings one, again and again, until the capture has taken
/// the layer into redirection or out of it.
[[nodiscard]] bool awaitRedirection(XConnection& x, xcb_window_t layer, bool redirected,
                                    const std::function<void()>& nudge) {
    return eventually([&] {
        if (isRedirected(x, layer) == redirected) return true;
        nudge();
        return false;
    });
}

/// Brings pictures until the stream has one taken more than `span` after now, by the clock that its frames carry: so a
/// moment of the capture has come after its rules of time ran out, however loaded the machine.
[[nodiscard]] bool awaitMomentAfter(StreamClient& stream, Seconds span, const std::function<void()>& nudge) {
    const std::uint64_t until = HostClock::nowUs() + static_cast<std::uint64_t>(span / 1us);
    return eventually([&] {
        nudge();
        stream.catchUp();
        return stream.frames.back().captureUs > until;
    });
}

/// Brings pictures by repainting a child of that window, in one colour and then the other. Made before a stream starts,
/// it is nothing new to the capture.
std::function<void()> paintNudge(XConnection& x, xcb_window_t parent, std::int16_t across, std::int16_t down) {
    const xcb_window_t child = xcb_generate_id(x.get());
    std::uint32_t colour = 0xff8000;
    xcb_create_window(x.get(), XCB_COPY_FROM_PARENT, child, parent, across, down, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, &colour);
    xcb_map_window(x.get(), child);
    return [&x, child, colour]() mutable {
        colour ^= 0xff8000 ^ 0x0000c0;
        xcb_change_window_attributes(x.get(), child, XCB_CW_BACK_PIXEL, &colour);
        xcb_clear_area(x.get(), 0, child, 0, 0, 0, 0);
        EXPECT_TRUE(x.sync());
    };
}

/// Brings pictures by moving the pointer to and fro, on a stream that shows it.
std::function<void()> pointerNudge(const Desktop& desktop) {
    return [&desktop, step = 0]() mutable {
        desktop.output({"xdotool", "mousemove", std::to_string(600 + step++ % 2), "390"});
    };
}

// A window that does not paint keeps what a hidden window over it left when it went. Just before the stream starts, the
// windows that show are taken from the screen, and are wiped there before the first frame; in its first second, the one
// that the hidden window showed over gets a pixmap of its own, wiped too.
TEST(ScreenPrivacy, NoFrameHoldsWhatAHiddenWindowLeftOnAWindowThatDoesNotPaint) {
    Desktop desktop(640, 400);
    // Both bypass the window manager, and so are judged at once.
    Scenery scenery(desktop, "text");
    const Words tops{"xdotool", "search", "--onlyvisible", "--maxdepth", "1", "--name", ""};
    const std::string before = desktop.output(tops);
    const Program vault = desktop.start(
        {"xterm", "-geometry", "30x8+150+150", "-bg", "#ff00ff", "-xrm", "*overrideRedirect: true", "-e", "cat"});
    std::string id;
    ASSERT_TRUE(eventually([&] {
        std::istringstream lines(desktop.output(tops));
        for (std::string line; std::getline(lines, line);) {
            if (before.find(line) == std::string::npos) id = line;
        }
        return !id.empty();
    }));
    // Such a window has no title of its own. It leaves only what it painted.
    desktop.output({"xdotool", "set_window", "--name", "Private Browsing", id});
    ASSERT_TRUE(eventually([&] { return hasMagenta(rootGrab(desktop, 640, 400)); }));
    scenery.program().signal(SIGSTOP);
    desktop.output({"xdotool", "windowunmap", "--sync", id});
    ASSERT_TRUE(hasMagenta(rootGrab(desktop, 640, 400)));

    StreamClient stream(desktop, {});
    stream.awaitPicture([](const Image& image) { return !image.pixels.empty(); });
    desktop.output({"xdotool", "windowmap", "--sync", id});
    // A moment of the capture sees it shown.
    ASSERT_TRUE(awaitMomentAfter(stream, 0s, pointerNudge(desktop)));
    desktop.output({"xdotool", "windowunmap", "--sync", id, "mousemove", "30", "30"});
    stream.awaitPicture(shows({{200, 200, black}}));

    everyPictureWithoutMagenta(stream);
}

// The screen is taken as it is once nothing hidden has shown for a while. A hidden window that maps then must be left
// out of its first frame, over a window that is stopped and so paints nothing. Of another stopped window that it half
// covers, only what it covers may go black: the rest stays as the user sees it.
TEST(ScreenPrivacy, AHiddenWindowThatMapsOnAPlainScreenIsLeftOutFromItsFirstFrame) {
    Desktop desktop(640, 400);
    const FixtureWindow backdrop(desktop, plain("#00a000", "0,0,640,400"));
    FixtureWindow frozen(desktop, plain("#ff8000", "100,100,100,100"));
    FixtureWindow halfCovered(desktop, plain("#ff8000", "320,230,150,100"));
    const FixtureWindow vault(desktop, plain("#ff00ff", "60,60,300,200", {"--class", "KeePassXC"}));
    desktop.output({"xdotool", "windowunmap", "--sync", idOf(vault)});
    frozen.program().signal(SIGSTOP);

    StreamClient stream(desktop, {});
    stream.awaitPicture(shows({{300, 300, green}, {420, 300, orange}}));
    halfCovered.program().signal(SIGSTOP);
    const auto stopped = static_cast<std::ptrdiff_t>(stream.frames.size());
    setenv("DISPLAY", desktop.environment.at("DISPLAY").c_str(), true);
    XConnection x;
    const xcb_window_t backdropLayer = layerOf(x, backdrop.id());
    // The pointer's moves bring pictures, the first ones composed and the later ones plain. The window comes and goes,
    // and once the screen is taken as it is again, comes back.
    ASSERT_TRUE(awaitRedirection(x, backdropLayer, false, pointerNudge(desktop)));
    desktop.output({"xdotool", "windowmap", idOf(vault), "mousemove", "300", "300"});
    ASSERT_TRUE(awaitRedirection(x, backdropLayer, true, pointerNudge(desktop)));
    desktop.output({"xdotool", "windowunmap", idOf(vault)});
    ASSERT_TRUE(awaitRedirection(x, backdropLayer, false, pointerNudge(desktop)));
    desktop.output({"xdotool", "windowmap", idOf(vault)});
    EXPECT_TRUE(hasMagenta(rootGrab(desktop, 640, 400)));
    stream.awaitPicture(shows({{300, 220, green}}));

    const std::vector<Image> pictures = everyPictureWithoutMagenta(stream);
    EXPECT_TRUE(std::all_of(pictures.begin() + stopped, pictures.end(), shows({{210, 150, orange}})));
}

// A window under another gets its pixmap only when it comes to show, as a copy of the screen there, which holds the
// hidden window above it. Stopped, it never paints over that copy.
TEST(ScreenPrivacy, AWindowThatComesOutFromUnderAnotherIsWipedBeforeItShows) {
    Desktop desktop(640, 400);
    const FixtureWindow backdrop(desktop, plain("#00a000", "0,0,640,400"));
    FixtureWindow frozen(desktop, plain("#ff8000", "100,100,100,100"));
    const FixtureWindow cover(desktop, plain("#0000c0", "50,50,250,250"));
    frozen.program().signal(SIGSTOP);

    StreamClient stream(desktop, {"--cursor", "0"});
    stream.awaitPicture(shows({{150, 150, blue}, {500, 300, green}}));
    const FixtureWindow vault(desktop, plain("#ff00ff", "150,150,200,150", {"--class", "KeePassXC"}));
    desktop.output({"xdotool", "windowmove", "--sync", idOf(cover), "380", "20"});
    stream.awaitPicture(shows({{120, 120, black}, {60, 60, green}}));
    desktop.output({"xdotool", "windowmove", "--sync", idOf(vault), "420", "240"});
    stream.awaitPicture(shows({{175, 175, black}, {120, 120, black}}));

    everyPictureWithoutMagenta(stream);
}

// The windows that do not show are judged a few at a time while the stream goes on, and meanwhile the screen is taken
// as it is. A hidden one among them that comes out is in no frame, whether its turn came first or it is judged as it
// shows.
TEST(ScreenPrivacy, AHiddenWindowUnderOthersIsInNoFrameWhenItComesOut) {
    Desktop desktop(640, 400);
    // Under a page over the whole screen, with a hundred windows to judge before it.
    std::optional<Scenery> scenery(std::in_place, desktop, "text", 100);
    const FixtureWindow vault(desktop, plain("#ff00ff", "100,100,200,150", {"--class", "KeePassXC"}));
    StreamClient stream(desktop, {});
    stream.awaitPicture([](const Image& image) { return !hasMagenta(image); });
    ASSERT_FALSE(hasMagenta(rootGrab(desktop, 640, 400)));
    // The pointer's moves bring pictures, which after a second without anything hidden are taken as the screen is.
    setenv("DISPLAY", desktop.environment.at("DISPLAY").c_str(), true);
    XConnection x;
    ASSERT_TRUE(awaitMomentAfter(stream, 1s, pointerNudge(desktop)));
    ASSERT_FALSE(isRedirected(x, pageOf(x)));
    scenery.reset();
    ASSERT_TRUE(eventually([&] { return hasMagenta(rootGrab(desktop, 640, 400)); }));
    stream.awaitPicture(shows({{150, 150, black}}));

    everyPictureWithoutMagenta(stream);
}

void setClass(XConnection& x, xcb_window_t window, std::string_view windowClass) {
    xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(windowClass.size()), windowClass.data());
}

void restack(XConnection& x, xcb_window_t window, std::uint32_t mode) {
    xcb_configure_window(x.get(), window, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
}

/// A window of this process that bypasses the window manager, which the server paints in its colour.
xcb_window_t makeWindow(XConnection& x, const Rect& frame, std::uint32_t colour, std::string_view windowClass,
                        bool isAtBottom) {
    const xcb_window_t window = xcb_generate_id(x.get());
    const std::uint32_t attributes[] = {colour, 1};
    xcb_create_window(x.get(), XCB_COPY_FROM_PARENT, window, x.root(), static_cast<std::int16_t>(frame.x),
                      static_cast<std::int16_t>(frame.y), static_cast<std::uint16_t>(frame.width),
                      static_cast<std::uint16_t>(frame.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, attributes);
    setClass(x, window, windowClass);
    if (isAtBottom) restack(x, window, XCB_STACK_MODE_BELOW);
    xcb_map_window(x.get(), window);
    return window;
}

/// The classes of an allowed program's windows and of a hidden one's.
constexpr std::string_view notes{"notes\0Notes", 12};
constexpr std::string_view keePass{"keepassxc\0KeePassXC", 20};

/// A hundred windows of this process, out of the way at the bottom. Told again what they are, inside a grab with a
/// window made after them, they are judged anew before it, so that it is still unknown at the next moment.
class Crowd {
public:
    explicit Crowd(XConnection& x) : x_(x) {
        for (int i = 0; i < 100; ++i) windows_.push_back(makeWindow(x, {600, 360, 20, 20}, 0x00a000, notes, true));
    }
    void tellAgain() {
        for (const xcb_window_t window : windows_) setClass(x_, window, notes);
    }
    xcb_window_t anyone() const { return windows_.front(); }

private:
    XConnection& x_;
    std::vector<xcb_window_t> windows_;
};

// Once the screen is taken as it is, a hidden window that is yet to be judged comes over a page that does not paint and
// goes back under it, with no moment between: it is raised and lowered, or it maps and the page is raised over it. A
// hundred other windows of this process are to be judged again with it, and come first, so that it is still unknown at
// the next moment, which reads the screen where a window went, in the rows where it left its pixels. Of the page, only
// where it lay may go black.
TEST(ScreenPrivacy, AWindowYetToBeJudgedLeavesNothingWhereItCameOverUnseen) {
    const Rect place{150, 150, 200, 100};
    for (const bool isRaised : {true, false}) {
        SCOPED_TRACE(isRaised ? "raised and lowered" : "covered as it maps");
        Desktop desktop(640, 400);
        Scenery scenery(desktop, "text");
        setenv("DISPLAY", desktop.environment.at("DISPLAY").c_str(), true);
        XConnection x;
        const xcb_window_t page = pageOf(x);
        Crowd crowd(x);
        std::optional<xcb_window_t> vault;
        if (isRaised) vault = makeWindow(x, place, 0xff00ff, notes, true);
        // A corner of the page that the server paints, where nothing is looked at, brings pictures.
        const auto nudge = paintNudge(x, page, 630, 390);
        ASSERT_TRUE(x.sync());
        StreamClient stream(desktop, {"--cursor", "0"});
        stream.awaitPicture([](const Image& image) { return !image.pixels.empty(); });
        scenery.program().signal(SIGSTOP);
        // After a second without anything hidden, the screen is taken as it is, out of redirection.
        ASSERT_TRUE(awaitMomentAfter(stream, 1s, [&, pointer = pointerNudge(desktop)] {
            nudge();
            pointer();
        }));
        ASSERT_FALSE(isRedirected(x, page));
        const xcb_window_t marker = makeWindow(x, {20, 160, 20, 20}, 0xff8000, notes, false);
        ASSERT_TRUE(x.sync());
        stream.awaitPicture(shows({{30, 170, orange}}));
        const std::size_t before = stream.frames.size() - 1;

        // What the screen keeps where the window was, read before any moment can see it.
        XOwned<xcb_get_image_reply_t> left;
        {
            const XServerGrab grab(x);
            crowd.tellAgain();
            if (vault) {
                setClass(x, *vault, keePass);
                restack(x, *vault, XCB_STACK_MODE_ABOVE);
                restack(x, *vault, XCB_STACK_MODE_BELOW);
            } else {
                vault = makeWindow(x, place, 0xff00ff, keePass, false);
                restack(x, page, XCB_STACK_MODE_ABOVE);
            }
            xcb_unmap_window(x.get(), marker);
            left = x.reply(xcb_get_image_reply,
                           xcb_get_image(x.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, x.root(), 200, 170, 1, 1, UINT32_MAX));
        }
        ASSERT_TRUE(left && xcb_get_image_data_length(left.get()) == 4);
        const std::uint8_t* pixel = xcb_get_image_data(left.get());
        ASSERT_TRUE(hasMagenta({1, 1, Bytes(pixel, pixel + 4)}));
        // A copy of the screen shows the window there; a composed picture, the page wiped there.
        stream.awaitPicture([](const Image& image) {
            return shows({{200, 170, magenta}})(image) || shows({{200, 170, black}})(image);
        });

        const std::vector<Image> pictures = everyPictureWithoutMagenta(stream);
        for (const auto& [across, down] : {std::pair{25, 150}, {250, 50}, {200, 90}}) {
            EXPECT_TRUE(Rgb::at(pictures.back(), across, down).isNear(Rgb::at(pictures[before], across, down)))
                << across << "," << down;
        }
    }
}

// A window stream takes only the window from its own pixmap, and the others draw on the screen. The window grows, which
// gives it a new pixmap that starts as a copy of the screen there, and does not paint its new part. Over that part, a
// window that is yet to be judged maps as it grows, or a hidden window has left its pixels on a window that does not
// paint. A hundred other windows of this process are to be judged again, and come first, so that one mapped with them
// is still unknown at the next moment. The window manager would grow the window only after the grab: its frame is
// grown here, out of the manager's way. Of the window, only where it grew or where the other lies may go black.
TEST(ScreenPrivacy, AStreamedWindowThatGrowsTakesNothingHiddenFromTheScreen) {
    const Rect vault{300, 250, 200, 120};
    for (const bool isLeft : {false, true}) {
        SCOPED_TRACE(isLeft ? "left on a window that does not paint" : "yet to be judged");
        Desktop desktop(640, 400);
        FixtureWindow window(desktop, plain("#00a000", "100,100,300,200"));
        setenv("DISPLAY", desktop.environment.at("DISPLAY").c_str(), true);
        XConnection x;
        const xcb_window_t frame = layerOf(x, window.id());
        Crowd crowd(x);
        std::optional<FixtureWindow> frozen;
        if (isLeft) frozen.emplace(desktop, plain("#0000c0", "420,310,200,80"));
        const auto nudge = paintNudge(x, window.id(), 280, 10);
        StreamClient stream(desktop, {"--source", "window", "--window", idOf(window), "--cursor", "0"});
        stream.awaitPicture(shows({{150, 100, green}}));
        window.program().signal(SIGSTOP);
        // A child of the window that the server paints brings a picture.
        const auto mark = [&](std::int16_t across, Rgb colour) {
            const xcb_window_t marker = xcb_generate_id(x.get());
            const auto pixel = static_cast<std::uint32_t>(colour.red << 16 | colour.green << 8 | colour.blue);
            xcb_create_window(x.get(), XCB_COPY_FROM_PARENT, marker, window.id(), across, 10, 20, 20, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, &pixel);
            xcb_map_window(x.get(), marker);
            EXPECT_TRUE(x.sync());
            stream.awaitPicture(shows({{across + 10, 20, colour}}));
        };
        if (isLeft) {
            frozen->program().signal(SIGSTOP);
            xcb_unmap_window(x.get(), makeWindow(x, vault, 0xff00ff, keePass, false));
            ASSERT_TRUE(x.sync());
            ASSERT_TRUE(hasMagenta(rootGrab(desktop, 640, 400)));
        }
        mark(40, blue);
        // After a second without anything hidden, a picture is simply composed, from the window alone.
        ASSERT_TRUE(awaitMomentAfter(stream, 1s, [&, pointer = pointerNudge(desktop)] {
            nudge();
            pointer();
        }));
        ASSERT_FALSE(isRedirected(x, crowd.anyone()));
        mark(10, orange);

        {
            const XServerGrab grab(x);
            crowd.tellAgain();
            if (!isLeft) makeWindow(x, vault, 0xff00ff, keePass, false);
            std::uint32_t isBypassing = 1;
            xcb_change_window_attributes(x.get(), frame, XCB_CW_OVERRIDE_REDIRECT, &isBypassing);
            const std::uint32_t size[] = {350, 250};
            xcb_configure_window(x.get(), frame, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
            isBypassing = 0;
            xcb_change_window_attributes(x.get(), frame, XCB_CW_OVERRIDE_REDIRECT, &isBypassing);
        }
        const auto geometry = x.reply(xcb_get_geometry_reply, xcb_get_geometry(x.get(), frame));
        ASSERT_TRUE(geometry && geometry->width == 350);
        // The picture keeps its size, and shows the window's new part where the other lies, in its lower right corner.
        stream.awaitPicture([](const Image& image) {
            return shows({{280, 185, magenta}})(image) || shows({{280, 185, black}})(image);
        });

        const std::vector<Image> pictures = everyPictureWithoutMagenta(stream);
        EXPECT_TRUE(shows({{40, 40, green}, {60, 20, green}})(pictures.back()));
    }
}

TEST(ScreenPrivacy, AMenuIsHiddenWithItsWindow) {
    Desktop desktop(640, 400);
    FixtureWindow marker(desktop, plain("#00a000", "540,0,100,100"));
    const Program terminal = desktop.start({"xterm", "-title", "Private Browsing", "-geometry", "40x10+0+0", "-xrm",
                                            "*SimpleMenu*background: #ff00ff", "-e", "cat"});
    desktop.output({"xdotool", "search", "--sync", "--onlyvisible", "--name", "Private Browsing"});
    StreamClient stream(desktop, {});
    desktop.output({"xdotool", "mousemove", "100", "80", "keydown", "ctrl", "mousedown", "1"});
    ASSERT_TRUE(eventually([&] { return hasMagenta(rootGrab(desktop, 640, 400)); }));

    marker.program().signal(SIGKILL);
    stream.awaitPicture(shows({{600, 50, black}}));
    EXPECT_EQ(std::ranges::count_if(stream.pictures(0, SIZE_MAX, 2), hasMagenta), 0);
}

TEST(ScreenPrivacy, FollowsAWindowsTitle) {
    Desktop desktop(640, 400);
    FixtureWindow window(desktop, plain("#ff8000", "100,100,300,200", {}));
    const Words thatWindow{"--source", "window", "--window", idOf(window)};
    StreamClient display(desktop, {});
    StreamClient single(desktop, thatWindow);
    display.awaitPicture(shows({{200, 200, orange}}));

    window.program().writeLine("title News (Incognito)");
    display.awaitPicture(shows({{200, 200, black}}));
    EXPECT_EQ(single.wait(), 2);
    EXPECT_EQ(single.messages.back()["message"], "that window became protected");
    EXPECT_EQ(StreamClient(desktop, thatWindow).ready()["message"], "that window is protected");
    EXPECT_EQ(StreamClient(desktop, {"--source", "window", "--window", "5"}).ready()["message"], "window not found");
    EXPECT_EQ(StreamClient(desktop, {"--display", "4000000000"}).ready()["message"], "display 4000000000 not found");

    window.program().writeLine("title News");
    display.awaitPicture(shows({{200, 200, orange}}));
}

TEST(ScreenPrivacy, AStillShowsWhatLiesBehindAPrivateWindow) {
    Desktop desktop(640, 400);
    const FixtureWindow below(desktop, plain("#00a000", "100,100,400,200"));
    const FixtureWindow above(desktop, plain("#ff00ff", "50,50,200,200", {"--title", "Private Browsing"}));
    setenv("DISPLAY", desktop.environment.at("DISPLAY").c_str(), true);
    const auto platform = makeLinuxPlatform();
    ScreenCapture& capture = platform->screenCapture();

    const Image still = capture.still({0, 0, 640, 400}, ScreenPrivacy::isPrivate).value();
    EXPECT_TRUE(shows({{150, 150, green}, {80, 90, black}})(still));
    EXPECT_FALSE(hasMagenta(still));
    EXPECT_TRUE(shows({{50, 50, magenta}})(capture.still({100, 100, 99, 99}, [](auto&) { return false; }).value()));
}

TEST(ScreenCapture, AStreamShowsNoWindowThatAStillHasWipedBesideIt) {
    Desktop desktop(640, 400);
    FixtureWindow backdrop(desktop, plain("#00a000", "0,0,640,400"));
    StreamClient stream(desktop, {"--cursor", "0"});
    stream.awaitPicture(shows({{320, 200, green}}));
    setenv("DISPLAY", desktop.environment.at("DISPLAY").c_str(), true);
    const auto platform = makeLinuxPlatform();

    // Stopped, the backdrop's owner leaves it black after the still has wiped it, until it goes on.
    backdrop.program().signal(SIGSTOP);
    std::optional<Image> still;
    std::thread taking([&] { still = platform->screenCapture().still({0, 0, 640, 400}, ScreenPrivacy::isPrivate); });
    const bool isWiped = eventually([&] { return shows({{320, 200, black}})(rootGrab(desktop, 640, 400)); });
    backdrop.program().signal(SIGCONT);
    taking.join();
    ASSERT_TRUE(isWiped);
    ASSERT_TRUE(still.has_value());
    const FixtureWindow marker(desktop, plain("#ff8000", "540,300,100,100"));
    stream.awaitPicture(shows({{590, 350, orange}, {320, 200, green}}));

    EXPECT_EQ(stream.finish(), 0);
    EXPECT_EQ(std::ranges::count_if(stream.pictures(0, SIZE_MAX, 2), shows({{160, 100, black}})), 0);
}

/// Xvfb cannot grow past its starting size, so it starts large and is shrunk to one small monitor.
class ExtendMode : public testing::Test {
protected:
    ExtendMode() {
        desktop.output({"xrandr", "--newmode", "small", "0", "640", "0", "0", "0", "400", "0", "0", "0"});
        desktop.output({"xrandr", "--addmode", "screen", "small"});
        desktop.output({"xrandr", "--output", "screen", "--mode", "small"});
    }

    std::string monitors() const { return desktop.output({"xrandr", "--listmonitors"}); }

    Desktop desktop{2400, 1400};
    const Words phone{"--mode", "extend", "--width", "720", "--height", "1280", "--name", "Ann's phone"};
};

TEST_F(ExtendMode, AddsAMonitorOfThePhonesSizeThatFollowsResize) {
    StreamClient stream(desktop, phone);
    EXPECT_EQ(stream.ready()["mode"], "extend");
    EXPECT_EQ(stream.ready()["virtual"], true);
    EXPECT_EQ(stream.ready()["height"], 1280);
    EXPECT_THAT(monitors(), HasSubstr("Tolvi (Ann's phone) 720/83x1280/148+640+0"));
    const FixtureWindow window(desktop, plain("#00a000", "740,100,200,200"));
    stream.awaitPicture(shows({{96, 150, black}, {104, 150, green}}));

    stream.control(R"({"t":"resize","w":1500,"h":1000,"size":"larger"})");
    EXPECT_EQ(stream.nextMessage("helper.content")["content"].text(), R"({"h":800,"w":1200,"x":640,"y":0})");
    stream.awaitPicture([](const Image& image) { return image.width == 1200 && shows({{150, 150, green}})(image); });
    EXPECT_THAT(monitors(), HasSubstr(" 1200/139x800/92+640+0"));

    EXPECT_EQ(StreamClient(desktop, phone).ready()["modeNote"], "extend-failed") << "there is no room for a second";
    EXPECT_EQ(stream.finish(), 0);
    EXPECT_THAT(monitors(), Not(HasSubstr("Tolvi")));
    EXPECT_THAT(desktop.output({"xrandr"}), HasSubstr("current 640 x 400"));
}

TEST_F(ExtendMode, LeavesNoMonitorBehind) {
    StubLoginService login(desktop);
    StreamClient killed(desktop, {"--mode", "extend", "--width", "720", "--name", "stale"});
    killed.program().signal(SIGKILL);
    killed.program().wait();
    ASSERT_THAT(monitors(), HasSubstr("Tolvi (stale)"));

    StreamClient terminated(desktop, phone);
    ASSERT_EQ(terminated.ready()["mode"], "extend");
    terminated.program().signal(SIGTERM);
    EXPECT_EQ(terminated.program().wait(), 128 + SIGTERM);
    EXPECT_THAT(monitors(), Not(HasSubstr("Tolvi")));

    // Said as soon as it is announced, while the capture is opening.
    StreamClient bidden(desktop, phone);
    ASSERT_EQ(bidden.ready()["mode"], "extend");
    EXPECT_EQ(bidden.finish(), 0);
    EXPECT_THAT(monitors(), Not(HasSubstr("Tolvi")));

    StreamClient unheard(desktop, phone);
    unheard.program().closeOutput();
    unheard.control(R"({"t":"resize","w":1280,"h":720})");
    EXPECT_EQ(unheard.program().wait(), 0);
    EXPECT_THAT(monitors(), Not(HasSubstr("Tolvi")));

    StreamClient locked(desktop, phone);
    locked.nextMessage("helper.secure");
    login.setLocked(true);
    EXPECT_EQ(locked.wait(), 0);
    EXPECT_EQ(locked.messages.back().text(), R"({"t":"helper.locked"})");
    EXPECT_THAT(monitors(), Not(HasSubstr("Tolvi")));
    EXPECT_EQ(StreamClient(desktop, {"--agent", "1"}).ready()["t"], "helper.locked");
}

TEST_F(ExtendMode, AMirrorStreamTakesAwayTheMonitorOfAKilledOne) {
    StreamClient killed(desktop, phone);
    ASSERT_EQ(killed.ready()["mode"], "extend");
    killed.program().signal(SIGKILL);
    killed.program().wait();
    ASSERT_THAT(monitors(), HasSubstr("Tolvi (Ann's phone)"));

    StreamClient mirror(desktop, {});
    EXPECT_EQ(mirror.ready()["mode"], "mirror");
    EXPECT_THAT(monitors(), Not(HasSubstr("Tolvi")));
    EXPECT_THAT(desktop.output({"xrandr"}), HasSubstr("current 640 x 400"));
}

TEST(SystemWatch, ReportsSecureInput) {
    Desktop desktop;
    FixtureWindow window(desktop);
    StreamClient stream(desktop, {"--source", "synthetic", "--fps", "1"});
    EXPECT_EQ(stream.nextMessage("helper.secure")["on"], false);
    window.focus("password");
    EXPECT_EQ(stream.nextMessage("helper.secure")["on"], true);
}

} // namespace
} // namespace tolvi::test
