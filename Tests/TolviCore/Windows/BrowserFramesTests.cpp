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
        const auto frame = BrowserFrames::frameOf({test.title, here, test.others}, test.frames);
        EXPECT_EQ(frame ? BrowserFrames::verdictOf(test.title, *frame) : Verdict::notKnown, test.mode)
            << test.title << " beside " << test.others.size();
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

} // namespace
} // namespace tolvi
