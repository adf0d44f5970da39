#include "Support/Browsers.h"
#include "Support/FixtureWindow.h"
#include "Support/Picture.h"
#include "Support/StreamClient.h"
#include "Support/ToolkitFields.h"
#include "Support/Waiting.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Text.h"
#include "TolviLinux/Apps/AccessibleBrowser.h"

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
    const std::vector<Spot> vault = inVault(2);
    const auto shows = std::ranges::find_if_not(
        vault, [&](const Spot& spot) { return Rgb::at(image, spot.x, spot.y).isNear(behind); });
    if (shows != vault.end()) {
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

TEST(AccessibleBrowser, TellsAWindowsFrameByItsTitleAndPlace) {
    const Rect here{10, 10, 600, 400};
    const Rect there{700, 10, 600, 400};
    using Frame = AccessibleBrowser::Frame;
    const std::tuple<const char*, std::vector<Frame>, PrivateMode> cases[] = {
        {"Page - Chromium", {{.name = "Page - Chromium (Incognito)"}}, PrivateMode::on},
        {"Seite - Chromium", {{.name = "Seite - Chromium (Inkognito)"}}, PrivateMode::on},
        {"Page - Chromium", {{.name = "Page - Chromium"}}, PrivateMode::off},
        {"Page - Chromium",
         {{.name = "Page - Chromium", .extents = there}, {.name = "Page - Chromium (Incognito)", .extents = here}},
         PrivateMode::on},
        {"Page - Chromium",
         {{.name = "Page - Chromium", .extents = here}, {.name = "Page - Chromium (Incognito)", .extents = there}},
         PrivateMode::off},
        // Neither is surely the window's.
        {"Page - Chromium",
         {{.name = "Page - Chromium", .extents = there}, {.name = "Page - Chromium (Incognito)", .extents = there}},
         PrivateMode::unread},
        {"Page - Chromium",
         {{.name = "Page - Chromium and more"}, {.name = "Page - Chromium ()"}},
         PrivateMode::unread},
        {"Page - Chromium", {{.name = "Other - Chromium (Incognito)"}}, PrivateMode::unread},
        {"Page - Chromium", {}, PrivateMode::unread},
        {"", {{.name = " (Incognito)"}}, PrivateMode::unread},
    };
    for (const auto& [title, frames, mode] : cases) {
        const auto frame = AccessibleBrowser::frameOf(title, here, frames);
        EXPECT_EQ(frame ? AccessibleBrowser::modeOf(title, *frame) : PrivateMode::unread, mode) << title;
    }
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
    const std::size_t since = stream.frames.size();
    const std::string hidden =
        chromium.openPrivateWindowByKeys(window, colourPage(desktop, "Incognito page", incognito.css));
    place(desktop, hidden, "0", "0", "800", "600");
    desktop.output({"xdotool", "windowactivate", "--sync", hidden, "key", "--clearmodifiers", "alt+f"});
    ASSERT_TRUE(eventually([&] { return isMenu(rootGrab(desktop)); }));
    const FixtureWindow marker(desktop, {"--plain", "--frameless", "--color", "#ff8000", "--frame", "1180,700,90,90"});
    stream.awaitPicture([](const Image& image) { return Rgb::at(image, 1220, 740).isNear({255, 128, 0}); });
    const std::vector<Image> pictures = stream.pictures();
    EXPECT_EQ(std::count_if(pictures.begin() + static_cast<std::ptrdiff_t>(since), pictures.end(), isMenu), 0);
}

/// A window whose picture holds this many of a colour shows it.
bool shows(const Image& image, Rgb colour, int shrink = 1) {
    return count(image, colour) > manyPixels / (shrink * shrink);
}

// A program on no list asks for a password in a dialog: no picture holds it, while a main window of the same toolkits
// with a password field among other fields shows.
TEST(RealAppPrivacy, NoPictureHoldsAPasswordPromptOfAnyProgram) {
    constexpr Rgb prompt = incognito.rgb;
    struct Row {
        std::string name;
        std::string title;
        bool isPrompt;
        std::function<std::shared_ptr<void>(Desktop&)> start; ///< What it gives keeps the program running.
    };
    // GTK's own prompts take their colour from the user's style sheet.
    const auto styled = [](Desktop& desktop, Words command) {
        const Path config = desktop.path() / "styled";
        std::filesystem::create_directories(config / "gtk-3.0");
        EXPECT_TRUE(Files::write(config / "gtk-3.0/gtk.css",
                                 fmt::format("* {{ background-color: {}; background-image: none; }}", incognito.css)));
        command.insert(command.begin(), {"env", "XDG_CONFIG_HOME=" + config.string()});
        return std::shared_ptr<void>(std::make_shared<Program>(desktop.start(command)));
    };
    std::vector<Row> rows{
        {"zenity --password", "Unlock", true,
         [&](Desktop& desktop) {
             return styled(desktop, {"zenity", "--password", "--title", "Unlock"});
         }},
    };
    for (const char* toolkit : {"gtk3", "gtk4", "qt5", "qt6"}) {
        for (const bool dialog : {true, false}) {
            const std::string title = fmt::format("Fields {}{}", toolkit, dialog ? " prompt" : "");
            rows.push_back({toolkit, title, dialog, [toolkit, dialog](Desktop& desktop) {
                                return std::shared_ptr<void>(
                                    std::make_shared<ToolkitFields>(desktop, toolkit, incognito.css, dialog));
                            }});
        }
    }
    for (const Row& row : rows) {
        const std::string what = row.name + (row.isPrompt ? " prompt" : " main window");
        Desktop desktop(1280, 800);
        const FixtureWindow backdrop(desktop,
                                     {"--plain", "--frameless", "--color", "#00a000", "--frame", "0,0,1280,800"});
        StreamClient stream(desktop, {"--cursor", "0"});
        stream.awaitPicture([](const Image& image) { return Rgb::at(image, 640, 400).isNear(behind); });
        const auto program = row.start(desktop);
        ASSERT_TRUE(eventually([&] { return shows(rootGrab(desktop), prompt); })) << what;
        const std::string window = std::string(
            Text::split(desktop.output({"xdotool", "search", "--name", "^" + row.title + "$"}), '\n').front());
        const FixtureWindow marker(desktop,
                                   {"--plain", "--frameless", "--color", "#ff8000", "--frame", "1180,700,90,90"});
        stream.awaitPicture([&](const Image& image) { return Rgb::at(image, 1220, 740).isNear({255, 128, 0}); });
        if (!row.isPrompt) {
            stream.awaitPicture([&](const Image& image) { return shows(image, prompt); });
            continue;
        }
        EXPECT_EQ(desktop.helper({"window-thumbnail", window, "320"}).status, 11) << what;
        const std::string display = desktop.helperReply({"displays"}).items().at(0)["id"].string().value();
        expectNoPrivateColour(
            Picture::fromReply(desktop, desktop.helperReply({"display-thumbnail", display, "320"})["data"]),
            "display thumbnail");
        expectNoPrivateColour(
            Picture(
                desktop,
                asBytes(Files::read(desktop.helperReply({"capture", "screenshot"})["path"].string().value()).value())),
            "screenshot");
        EXPECT_EQ(stream.finish(), 0);
        const std::vector<Image> pictures = stream.pictures(0, SIZE_MAX, 2);
        const auto leaked =
            std::ranges::count_if(pictures, [&](const Image& image) { return shows(image, prompt, 2); });
        EXPECT_EQ(leaked, 0) << what << ": in " << leaked << " of " << pictures.size() << " pictures";
    }
}

} // namespace
} // namespace tolvi::test
