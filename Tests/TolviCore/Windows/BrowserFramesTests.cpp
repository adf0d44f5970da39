#include "TolviCore/Windows/BrowserFrames.h"

#include <gmock/gmock.h>

namespace tolvi {
namespace {

TEST(BrowserFrames, TellsAWindowsFrameByItsTitlePlaceAndTheWindowsSharingItsTitle) {
    const Rect here{10, 10, 600, 400};
    const Rect there{700, 10, 600, 400};
    const Rect elsewhere{0, 420, 600, 400};
    struct Case {
        const char* title;
        std::vector<BrowserFrame> frames;
        Verdict mode;
        std::vector<Rect> others = {}; ///< Where the browser's other windows of that title lie.
    };
    const Case cases[] = {
        {"Page - Chromium", {{.name = "Page - Chromium (Incognito)"}}, Verdict::privateWindow},
        {"Seite - Chromium", {{.name = "Seite - Chromium (anonym)"}}, Verdict::privateWindow},
        {"Страница - Chromium", {{.name = "Страница - Chromium (Инкогнито)"}}, Verdict::privateWindow},
        // Full-width brackets, no space, quotes around the title, and marks of direction.
        {"ページ - Chromium", {{.name = "ページ - Chromium（シークレット モード）"}}, Verdict::privateWindow},
        {"页面 - Chromium", {{.name = "页面 - Chromium（无痕）"}}, Verdict::privateWindow},
        {"Page - Chromium", {{.name = "Page - Chromium(ছদ্মবেশী)"}}, Verdict::privateWindow},
        {"Page - Chromium", {{.name = "„Page - Chromium“ (Inkognito)"}}, Verdict::privateWindow},
        {"\u200fדף - Chromium", {{.name = "\u202bדף - Chromium (גלישה בסתר)\u202c"}}, Verdict::privateWindow},
        {"\u200fصفحة - Chromium\u200f", {{.name = "صفحة - Chromium"}}, Verdict::ordinary},
        {"Page - Chromium", {{.name = "Page - Chromium"}}, Verdict::ordinary},
        {"Page - Chromium",
         {{.name = "Page - Chromium", .extents = there}, {.name = "Page - Chromium (Incognito)", .extents = here}},
         Verdict::privateWindow},
        {"Page - Chromium",
         {{.name = "Page - Chromium", .extents = here}, {.name = "Page - Chromium (Incognito)", .extents = there}},
         Verdict::ordinary},
        // Neither is surely the window's.
        {"Page - Chromium",
         {{.name = "Page - Chromium", .extents = there}, {.name = "Page - Chromium (Incognito)", .extents = there}},
         Verdict::notKnown},
        // Another window with this title has no frame yet: the one frame may be the other's, wherever it lies.
        {"Page - Chromium", {{.name = "Page - Chromium", .extents = here}}, Verdict::notKnown, {there}},
        {"Page - Chromium",
         {{.name = "Page - Chromium", .extents = here}, {.name = "Page - Chromium (Incognito)", .extents = there}},
         Verdict::ordinary,
         {there}},
        // The other window has moved and its frame not yet: the frame here may be the other's.
        {"Page - Chromium",
         {{.name = "Page - Chromium", .extents = here}, {.name = "Page - Chromium (Incognito)", .extents = elsewhere}},
         Verdict::notKnown,
         {there}},
        // Both windows lie here: the one frame here can be either's.
        {"Page - Chromium",
         {{.name = "Page - Chromium", .extents = here}, {.name = "Page - Chromium (Incognito)", .extents = there}},
         Verdict::notKnown,
         {here}},
        {"Page - Chromium", {{.name = "Page - Chromium and more"}, {.name = "Page - Chromium ()"}}, Verdict::notKnown},
        {"Page - Chromium", {{.name = "Page - Chromium (a word no language has)"}}, Verdict::notKnown},
        {"Page - Chromium", {{.name = "Other - Chromium (Incognito)"}}, Verdict::notKnown},
        {"Page - Chromium", {}, Verdict::notKnown},
        {"", {{.name = " (Incognito)"}}, Verdict::notKnown},
    };
    for (const Case& test : cases) {
        const auto found = BrowserFrames::frameOf({test.title, here, test.others}, test.frames);
        EXPECT_EQ(found ? BrowserFrames::verdictOf(test.title, found->frame) : Verdict::notKnown, test.mode)
            << test.title << " beside " << test.others.size();
        // Only a frame that no other can be holds for the window's life; one told by its place may be another's as
        // soon as the windows move.
        if (found) {
            EXPECT_EQ(found->isLasting, test.others.empty() && test.frames.size() == 1) << test.title;
        }
    }
}

TEST(BrowserFrames, TakesAFirefoxTitleOnlyOnceThePageHasNamedIt) {
    for (const char* title : {"", "Mozilla Firefox", " mozilla firefox ", "\u200fMozilla Firefox"}) {
        EXPECT_FALSE(BrowserFrames::isFirefoxTitleSettled(title)) << title;
    }
    EXPECT_FALSE(BrowserFrames::isFirefoxTitleSettled(std::nullopt));
    for (const char* title : {"Page — Mozilla Firefox", "Mozilla Firefox Private Browsing"}) {
        EXPECT_TRUE(BrowserFrames::isFirefoxTitleSettled(title)) << title;
    }
}

// A bare title is held for as long as Firefox's main thread may still be naming a private window: by its work, which a
// loaded machine does not stretch, or until it has nothing to do. A blank normal window is then shown, and ordinary
// means that the title tells from then on, as it does of a private window.
TEST(BrowserFrames, HoldsABareFirefoxTitleUntilFirefoxHasWorkedOrRested) {
    using BrowserFrames::FirefoxTitleHold;
    using BrowserFrames::firefoxTitleTime;
    using BrowserFrames::ThreadProgress;
    constexpr Seconds step = 10ms;
    // Each look `step` after the one before, the thread working and waiting as given for each step.
    const auto firstOrdinary = [&](Seconds running, Seconds waiting,
                                   std::optional<std::string_view> title =
                                       "Mozilla Firefox") -> std::optional<Seconds> {
        FirefoxTitleHold hold;
        ThreadProgress progress{1s, 1s};
        for (Seconds seen = 0s; seen < 10s; seen += step) {
            if (hold.look(title, seen, progress) == Verdict::ordinary) return seen;
            progress.running += running;
            progress.waiting += waiting;
        }
        return std::nullopt;
    };
    // Idle at rest: shown after the least hold.
    EXPECT_NEAR(firstOrdinary(0s, 0s).value().count(), firefoxTitleTime.count(), 0.011);
    // Working half the time, and never waiting: once it has worked enough.
    EXPECT_NEAR(firstOrdinary(step / 2, 0s).value().count(), 0.6, 0.011);
    // Starved on a loaded machine, a fifth of each step on a processor and the rest waiting for one: as long as it
    // takes to do that work.
    EXPECT_NEAR(firstOrdinary(step / 5, step * 4 / 5).value().count(), 1.5, 0.011);
    // A settled title tells at once.
    EXPECT_EQ(firstOrdinary(step, 0s, "Page — Mozilla Firefox"), 0s);
    EXPECT_EQ(firstOrdinary(step, 0s, "Mozilla Firefox Private Browsing"), 0s);

    // A thread that cannot be followed, or that is not the same one, leaves the clock to decide, with a longer hold.
    FirefoxTitleHold hold;
    EXPECT_EQ(hold.look(std::nullopt, 0s, ThreadProgress{5s, 5s}), Verdict::notKnown);
    EXPECT_EQ(hold.look(std::nullopt, 1s, ThreadProgress{1s, 1s}), Verdict::notKnown);
    EXPECT_EQ(hold.look(std::nullopt, 1.5s, std::nullopt), Verdict::notKnown);
    EXPECT_EQ(hold.look(std::nullopt, BrowserFrames::firefoxTitleCap, std::nullopt), Verdict::ordinary);
}

// Two windows of one title in one place: only X's active window and the frame marked active tell them apart, and
// either may move first.
TEST(BrowserFrames, TiesTheActiveWindowToTheActiveFrameOnceTheyHaveAgreedLongEnough) {
    const auto frames = [](const char* active) {
        std::vector<BrowserFrame> all{{.path = "/1", .name = "Page - Chromium"},
                                      {.path = "/2", .name = "Page - Chromium (Incognito)"}};
        for (BrowserFrame& frame : all)
            frame.isActive = active && std::string_view(active).find(frame.path.back()) != std::string_view::npos;
        return all;
    };
    using Reading = BrowserFrames::ActiveTies::Reading;
    const Seconds agree = BrowserFrames::ActiveTies::agreeTime;
    const WindowId normal = 10;
    const WindowId incognito = 20;
    struct Step {
        std::optional<WindowId> before, after;
        const char* active; ///< The frames marked active, by the digits of their paths.
        Seconds at;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::optional<std::string> normalFrame, incognitoFrame;
    };
    const Case cases[] = {
        {"agreed long enough", {{normal, normal, "1", 0s}, {normal, normal, "1", agree}}, "/1", {}},
        {"not long enough", {{normal, normal, "1", 0s}, {normal, normal, "1", agree - 1ms}}, {}, {}},
        {"a single reading", {{normal, normal, "1", agree}}, {}, {}},
        // The mark still lies on the last window's frame just after the switch, then moves.
        {"mark lags the switch",
         {{incognito, incognito, "1", 0s},
          {incognito, incognito, "2", 50ms},
          {incognito, incognito, "2", 50ms + agree + 1ms}},
         {},
         "/2"},
        {"X moved during the read", {{normal, incognito, "1", 0s}, {incognito, incognito, "1", agree}}, {}, {}},
        {"two frames marked", {{normal, normal, "12", 0s}, {normal, normal, "12", agree}}, {}, {}},
        {"none marked", {{normal, normal, nullptr, 0s}, {normal, normal, nullptr, agree}}, {}, {}},
        {"another app active between",
         {{normal, normal, "1", 0s}, {std::nullopt, std::nullopt, nullptr, 100ms}, {normal, normal, "1", agree}},
         {},
         {}},
        {"both in turn",
         {{normal, normal, "1", 0s},
          {normal, normal, "1", agree},
          {incognito, incognito, "2", 1s},
          {incognito, incognito, "2", 1s + agree + 1ms}},
         "/1",
         "/2"},
        // A frame already tied is no other window's, and a tie is not unlearned.
        {"frame taken",
         {{normal, normal, "1", 0s},
          {normal, normal, "1", agree},
          {incognito, incognito, "1", 1s},
          {incognito, incognito, "1", 1s + agree + 1ms},
          {normal, normal, "2", 2s},
          {normal, normal, "2", 2s + agree + 1ms}},
         "/1",
         {}},
    };
    for (const Case& test : cases) {
        BrowserFrames::ActiveTies ties;
        for (const Step& step : test.steps) {
            const std::vector<BrowserFrame> read = frames(step.active);
            ties.observe(Reading{step.before, step.after, read, step.at});
        }
        EXPECT_EQ(ties.frameOf(normal), test.normalFrame) << test.what;
        EXPECT_EQ(ties.frameOf(incognito), test.incognitoFrame) << test.what;
        const WindowId still[] = {incognito};
        ties.forgetAllBut(still);
        EXPECT_EQ(ties.frameOf(normal), std::nullopt) << test.what;
        EXPECT_EQ(ties.frameOf(incognito), test.incognitoFrame) << test.what;
    }
}

} // namespace
} // namespace tolvi
