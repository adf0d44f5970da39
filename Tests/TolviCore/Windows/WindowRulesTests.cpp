#include "Support/Printing.h"
#include "TolviCore/Windows/Mosaic.h"
#include "TolviCore/Windows/Thumbnail.h"
#include "TolviCore/Windows/WindowArgs.h"
#include "TolviCore/Windows/WindowFilter.h"
#include "TolviCore/Windows/WindowFrame.h"
#include "TolviCore/Windows/WindowMatcher.h"
#include "TolviCore/Windows/WindowPrivacy.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using testing::ElementsAre;
using Facts = std::vector<WindowFacts>;

TEST(WindowFilter, KeepsSizeableVisibleWindowsOfOtherOrdinaryApps) {
    const Rect least{0, 0, 60, 60};
    const WindowRow plain{.pid = 7, .owner = "dock", .alpha = 0.02, .bounds = least};
    EXPECT_TRUE(WindowFilter::keep(plain, 1, std::nullopt, true));
    EXPECT_FALSE(WindowFilter::keep(plain, 7, "a", true));
    EXPECT_FALSE(WindowFilter::keep(plain, 1, "a", false));
    EXPECT_FALSE(WindowFilter::keep(plain, 1, "IO.TOLVI.HOST", true));
    for (const WindowRow& row : {WindowRow{.layer = 3, .bounds = least}, WindowRow{.alpha = 0.01, .bounds = least},
                                 WindowRow{.bounds = {0, 0, 59.9, 60}}, WindowRow{.owner = "Dock", .bounds = least}}) {
        EXPECT_FALSE(WindowFilter::keep(row, 1, "a", true));
    }
}

TEST(WindowMatcher, PrefersNumberThenTitleThenNearestBounds) {
    const auto at = [](double x) { return Rect{x, 0, 100, 100}; };
    const Facts facts{
        {.title = "Doc", .bounds = at(0)}, {.title = "Doc", .bounds = at(10)}, {.windowId = 5, .title = "Other"}};
    EXPECT_EQ(WindowMatcher::match(5, "Doc", at(0), facts), 2U);
    EXPECT_EQ(WindowMatcher::match(1, "Other", at(0), facts), 2U);
    EXPECT_EQ(WindowMatcher::match(1, "Doc", at(9), facts), 1U);
    EXPECT_EQ(WindowMatcher::match(1, "Doc", at(5), facts), 0U);
    EXPECT_EQ(WindowMatcher::match(1, "None", at(34), facts), 1U);
    EXPECT_EQ(WindowMatcher::match(1, "Doc", at(34.5), facts), std::nullopt);
}

TEST(WindowMatcher, FindsAMinimizedWindowButNeverOneWithAnotherNumber) {
    const Rect here{0, 0, 100, 100};
    const Rect far{500, 0, 100, 100};
    const Facts facts{{.windowId = 5, .title = "Twin", .bounds = here},
                      {.title = "Doc", .bounds = far, .minimized = true}};
    EXPECT_EQ(WindowMatcher::resolve({1, "Doc", here}, facts), 1U);
    EXPECT_EQ(WindowMatcher::resolve({1, std::nullopt, here}, facts), 1U);
    EXPECT_EQ(WindowMatcher::resolve({1, "Twin", far}, facts), 1U);
    EXPECT_EQ(WindowMatcher::resolve({1, "Twin", here}, facts), std::nullopt);
    EXPECT_EQ(WindowMatcher::resolve({1}, facts), std::nullopt);
    EXPECT_EQ(WindowMatcher::resolve({5}, facts), 0U);
}

TEST(WindowPrivacy, MatchesInAnyCaseNormalFormAndLanguage) {
    // Firefox's private titles in some of the languages it ships in.
    for (const char* title :
         {"Private Browsing", "Sin título — Navegación privada", "FENÊTRE PRIVÉE", "Inco\u0301gnito",
          "Page — Приватный просмотр Mozilla Firefox", "Page — Mozilla Firefox-privénavigatie",
          "Page — Mozilla Firefox プライベートブラウジング", "Page — Mozilla Firefox 隐私浏览",
          "\u200fPage — \u200fגלישה\u200f פרטית Mozilla Firefox", "Page — التصفح الخاص Mozilla Firefox",
          "Page — Ιδιωτική περιήγηση Mozilla Firefox", "Page — 사생활 보호 모드 Mozilla Firefox"}) {
        EXPECT_TRUE(WindowPrivacy::isPrivate(std::nullopt, title)) << title;
    }
    for (const char* title : {"Privacy settings", "private", ""})
        EXPECT_FALSE(WindowPrivacy::isPrivate("a", title)) << title;
    EXPECT_TRUE(WindowPrivacy::isPrivate("com.Bitwarden.Desktop", std::nullopt));
}

// A prompt asks for a password and at most a name; a login form with more, a text or no password at all is a main
// window.
TEST(WindowPrivacy, TakesAWindowForAPromptOnlyWhenItAsksForAPasswordAndAtMostAName) {
    using WindowPrivacy::TextFields;
    const std::pair<TextFields, bool> cases[] = {
        {{.passwords = 1}, true},
        {{.passwords = 1, .singleLine = 1}, true},
        {{.passwords = 2}, true},
        {{.passwords = 1, .singleLine = 2}, false},
        {{.passwords = 1, .multiLine = 1}, false},
        {{.singleLine = 1}, false},
        {{}, false},
    };
    for (const auto& [fields, isPrompt] : cases) {
        EXPECT_EQ(WindowPrivacy::isPromptWindow(fields), isPrompt)
            << fields.passwords << " " << fields.singleLine << " " << fields.multiLine;
    }
}

// Of a program that cannot be asked: as the toolkits that never speak AT-SPI make their windows, and as people keep
// terminals and videos above the others.
TEST(WindowPrivacy, TakesADialogForAPromptAndAWindowAboveOrOfFixedSizeOnlyWhereMoreTellsIt) {
    using WindowPrivacy::UntoldWindow;
    constexpr Size fixed{410, 140};
    constexpr Seconds settled = WindowPrivacy::grabTime;
    constexpr Seconds early = settled / 2;
    struct Case {
        const char* what;
        UntoldWindow window;
        Verdict verdict;
        Seconds shown = settled;
    };
    const Case cases[] = {
        {"a terminal", {.minimum = Size{10, 17}}, Verdict::ordinary, early},
        {"a main window up to the screen", {.minimum = Size{1, 1}, .maximum = Size{1280, 800}}, Verdict::ordinary},
        {"one that tells nothing", {}, Verdict::ordinary},
        {"sizes that mean nothing", {.minimum = Size{0, 0}, .maximum = Size{0, 0}}, Verdict::ordinary},
        {"a largest size alone", {.maximum = fixed}, Verdict::ordinary},
        {"one pixel to spare", {.minimum = fixed, .maximum = Size{410, 141}}, Verdict::ordinary},
        {"a main window that grabs", {.minimum = Size{10, 17}, .holdsKeyboard = true}, Verdict::ordinary},
        {"a dialog by type", {.isDialog = true, .maximum = Size{1280, 800}}, Verdict::prompt, early},
        {"transient for another window, its group, or itself", {.isTransient = true}, Verdict::prompt, early},
        {"modal", {.isModal = true}, Verdict::prompt, early},
        {"a terminal kept above", {.isAbove = true, .minimum = Size{10, 17}}, Verdict::ordinary},
        {"a window of fixed size", {.minimum = fixed, .maximum = fixed}, Verdict::ordinary},
        {"either, before it would have grabbed", {.isAbove = true}, Verdict::notKnown, early},
        {"either, while a grab of another client holds",
         {.isAbove = true, .holdsKeyboard = std::nullopt},
         Verdict::notKnown},
        {"a prompt over the whole screen, by its grab",
         {.isAbove = true, .holdsKeyboard = true},
         Verdict::prompt,
         early},
        {"a prompt of fixed size, by its program",
         {.minimum = fixed, .maximum = fixed, .isPromptProgram = true},
         Verdict::prompt,
         early},
    };
    for (const Case& row : cases)
        EXPECT_EQ(WindowPrivacy::untoldVerdict(row.window, row.shown), row.verdict) << row.what;
}

// By its name, or for a copy under another name, by what it speaks or what started it.
TEST(WindowPrivacy, KnowsAPromptProgramByItsNameItsLibraryOrItsStarter) {
    using WindowPrivacy::Program;
    const std::pair<Program, bool> cases[] = {
        {{"pinentry-fltk", "gpg-agent"}, true},
        {{"ssh-askpass-fullscreen", "bash"}, true},
        {{"x11-ssh-askpass", ""}, true},
        {{"fltk-unlock", "bash", true}, true},
        {{"unlock", "ssh-add"}, true},
        {{"unlock", "sudo"}, true},
        {{"xterm", "bash"}, false},
        {{"mpv", "xterm"}, false},
        {{"wish", "sshd"}, false},
        {{"", ""}, false},
    };
    for (const auto& [program, isPrompt] : cases) {
        EXPECT_EQ(WindowPrivacy::isPromptProgram(program), isPrompt) << program.executable << " " << program.starter;
    }
}

TEST(WindowArgs, ReadsBoundedDigitsAndFitsThumbnails) {
    EXPECT_EQ(WindowArgs::windowId("0000000042"), 42U);
    EXPECT_EQ(WindowArgs::windowId("4294967295"), 4294967295U);
    for (const char* word : {"0", "4294967296", "00000000042", "+5", ""})
        EXPECT_FALSE(WindowArgs::windowId(word)) << word;
    for (const char* word : {"32", "0320", "1024"}) EXPECT_TRUE(WindowArgs::maxWidth(word)) << word;
    for (const char* word : {"31", "1025", "01024", "abc"}) EXPECT_FALSE(WindowArgs::maxWidth(word)) << word;

    EXPECT_EQ(WindowArgs::thumbnailSize(300, 2000, 320), (Size{96, 640}));
    EXPECT_EQ(WindowArgs::thumbnailSize(100, 50, 320), (Size{100, 50}));
    EXPECT_EQ(WindowArgs::thumbnailSize(5000, 1, 32), (Size{32, 1}));
    EXPECT_EQ(WindowArgs::thumbnailSize(10, -1, 32), Size{});
}

Image flat(std::uint8_t grey) {
    return {200, 100, Bytes(200 * 100 * 4, grey)};
}

TEST(ThumbnailCheck, TellsFlatPicturesAndFlatDarkBodies) {
    Image image = flat(30);
    image.row(5)[1] = 33;
    EXPECT_TRUE(ThumbnailCheck::isBlank(image.view()));
    image.row(5)[1] = 34;
    EXPECT_FALSE(ThumbnailCheck::isBlank(image.view()));
    EXPECT_FALSE(ThumbnailCheck::isBlankBody(image.view(), 5));
    EXPECT_TRUE(ThumbnailCheck::isBlankBody(image.view(), 6));
    EXPECT_FALSE(ThumbnailCheck::isBlankBody(image.view(), 100));
    EXPECT_TRUE(ThumbnailCheck::isBlankBody(flat(56).view(), 10));
    EXPECT_FALSE(ThumbnailCheck::isBlankBody(flat(57).view(), 10));
    EXPECT_TRUE(ThumbnailCheck::isBlank(flat(0).view()));

    EXPECT_EQ(ThumbnailCheck::titleRows(400, 800), 20);
    EXPECT_EQ(ThumbnailCheck::titleRows(40, 1e-300), 10);
    EXPECT_EQ(ThumbnailCheck::titleRows(1, 800), 0);
}

TEST(FrameRequest, TakesEightWordsOrNineWithAuto) {
    const auto parse = [](const char* x, const char* width, Words more = {}) {
        more.insert(more.begin(), {"7", "a", "-", "9", x, "-0", width, "0100000"});
        return FrameRequest::parse(more);
    };
    EXPECT_EQ(parse("-100000", "1", {"auto"}), (FrameRequest{{7, "a"}, 9, {-100000, 0, 1, 100000}, true}));
    for (const char* x : {"100001", "00000001", "", "-", "+1", "--1", "1e3"}) EXPECT_FALSE(parse(x, "1")) << x;
    EXPECT_FALSE(parse("0", "0"));
    EXPECT_FALSE(parse("0", "1", {"AUTO"}));
}

TEST(FramePlan, ShrinksFirstAndJudgesOnlyWhatCouldBeSet) {
    const Rect target{10, 20, 400, 612.5};
    const auto plan = [&](std::optional<Rect> current, bool resizable) {
        Words steps;
        for (const auto& step : FramePlan::steps(current, target, resizable)) steps.push_back(step.description());
        return steps;
    };
    const char* move = "position(x: 10.0, y: 20.0)";
    const char* size = "size(width: 400.0, height: 612.5)";
    EXPECT_THAT(plan(Rect{0, 0, 700, 500}, true), ElementsAre("size(width: 400.0, height: 500.0)", move, size, move));
    EXPECT_THAT(plan(std::nullopt, true), ElementsAre(move, size, move));
    EXPECT_THAT(plan(Rect{0, 0, 700, 500}, false), ElementsAre(move));

    EXPECT_TRUE(FramePlan::landed(Rect{50, -20, 440, 600}, target, true));
    EXPECT_FALSE(FramePlan::landed(Rect{10, 20, 440.5, 600}, target, true));
    EXPECT_TRUE(FramePlan::landed(Rect{10, 20, 100, 100}, target, false));
}

TEST(MosaicHotkey, NeedsAKnownIdTwoModifiersAndAKnownKey) {
    EXPECT_EQ(MosaicHotkey::parse("grid=CTRL++Alt+G"), (MosaicHotkey{"grid", 5, 6144}));
    EXPECT_EQ(MosaicHotkey::parse("left=cmd+shift+alt+ctrl+left"), (MosaicHotkey{"left", 123, 6912}));
    for (const char* word :
         {"Grid=ctrl+alt+g", "left=ctrl+left", "left=ctrl+ctrl+left", "grid=ctrl+alt+f1", "grid=ctrl+alt+enter",
          "grid=cmd+option+g", "grid=", "=ctrl+alt+g", "grid=ctrl+alt++++++++++++++++++++++++++++++++g"}) {
        EXPECT_FALSE(MosaicHotkey::parse(word)) << word;
    }
    Words words{"grid=ctrl+alt+return", "grid=ctrl+alt+h", "rows=alt+ctrl+return"};
    words.resize(16, "bad");
    words.emplace_back("side=ctrl+alt+s");
    EXPECT_THAT(MosaicHotkey::parseAll(words), ElementsAre(MosaicHotkey{"grid", 36, 6144}));
}

} // namespace
} // namespace tolvi::test
