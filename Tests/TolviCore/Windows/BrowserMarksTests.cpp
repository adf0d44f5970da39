#include "TolviCore/Windows/BrowserMarks.h"

#include <gmock/gmock.h>

namespace tolvi {
namespace {

TEST(BrowserMarks, TellAPrivateWindowByItsClassOrItsProcesssOptions) {
    EXPECT_TRUE(BrowserMarks::isPrivateClass("Falkon Browser (Private Window)"));
    EXPECT_FALSE(BrowserMarks::isPrivateClass("Falkon Browser"));
    EXPECT_FALSE(BrowserMarks::isPrivateClass("falkon"));

    struct Case {
        std::vector<std::string> arguments;
        bool isPrivate;
    };
    const Case cases[] = {
        {{"epiphany", "--incognito-mode", "https://example.org"}, true},
        {{"epiphany", "-i"}, true},
        {{"epiphany", "--private-instance"}, true},
        {{"epiphany", "-p"}, true},
        {{"epiphany", "-pi"}, true},
        {{"epiphany", "https://example.org"}, false},
        {{"epiphany", "--new-window", "--profile=/home/a/.local/share/epiphany"}, false},
        // A page's address is no option, nor is what follows the end of the options.
        {{"epiphany", "--", "-i"}, false},
        {{"epiphany", "-x-i"}, false},
        {{"-i"}, false},
        {{}, false},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(BrowserMarks::isPrivateCommand(test.arguments), test.isPrivate)
            << testing::PrintToString(test.arguments);
    }
}

} // namespace
} // namespace tolvi
