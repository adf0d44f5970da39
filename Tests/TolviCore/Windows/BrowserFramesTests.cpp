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
        PrivateMode mode;
        std::vector<Rect> others = {}; ///< Where the browser's other windows of that title lie.
    };
    const Case cases[] = {
        {"Page - Chromium", {{.name = "Page - Chromium (Incognito)"}}, PrivateMode::on},
        {"Seite - Chromium", {{.name = "Seite - Chromium (anonym)"}}, PrivateMode::on},
        {"Страница - Chromium", {{.name = "Страница - Chromium (Инкогнито)"}}, PrivateMode::on},
        // Full-width brackets, no space, quotes around the title, and marks of direction.
        {"ページ - Chromium", {{.name = "ページ - Chromium（シークレット モード）"}}, PrivateMode::on},
        {"页面 - Chromium", {{.name = "页面 - Chromium（无痕）"}}, PrivateMode::on},
        {"Page - Chromium", {{.name = "Page - Chromium(ছদ্মবেশী)"}}, PrivateMode::on},
        {"Page - Chromium", {{.name = "„Page - Chromium“ (Inkognito)"}}, PrivateMode::on},
        {"\u200fדף - Chromium", {{.name = "\u202bדף - Chromium (גלישה בסתר)\u202c"}}, PrivateMode::on},
        {"\u200fصفحة - Chromium\u200f", {{.name = "صفحة - Chromium"}}, PrivateMode::off},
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
        // Another window with this title has no frame yet: the one frame may be the other's, wherever it lies.
        {"Page - Chromium", {{.name = "Page - Chromium", .extents = here}}, PrivateMode::unread, {there}},
        {"Page - Chromium",
         {{.name = "Page - Chromium", .extents = here}, {.name = "Page - Chromium (Incognito)", .extents = there}},
         PrivateMode::off,
         {there}},
        // The other window has moved and its frame not yet: the frame here may be the other's.
        {"Page - Chromium",
         {{.name = "Page - Chromium", .extents = here}, {.name = "Page - Chromium (Incognito)", .extents = elsewhere}},
         PrivateMode::unread,
         {there}},
        // Both windows lie here: the one frame here can be either's.
        {"Page - Chromium",
         {{.name = "Page - Chromium", .extents = here}, {.name = "Page - Chromium (Incognito)", .extents = there}},
         PrivateMode::unread,
         {here}},
        {"Page - Chromium",
         {{.name = "Page - Chromium and more"}, {.name = "Page - Chromium ()"}},
         PrivateMode::unread},
        {"Page - Chromium", {{.name = "Page - Chromium (a word no language has)"}}, PrivateMode::unread},
        {"Page - Chromium", {{.name = "Other - Chromium (Incognito)"}}, PrivateMode::unread},
        {"Page - Chromium", {}, PrivateMode::unread},
        {"", {{.name = " (Incognito)"}}, PrivateMode::unread},
    };
    for (const Case& test : cases) {
        const auto frame = BrowserFrames::frameOf({test.title, here, test.others}, test.frames);
        EXPECT_EQ(frame ? BrowserFrames::modeOf(test.title, *frame) : PrivateMode::unread, test.mode)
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
