#include "TolviCore/Browsers/BrowserUrlPolicy.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using namespace BrowserUrlPolicy;

TEST(BrowserUrlPolicy, TakesTheFirstOrdinaryBrowserWindowAndScriptsOnlyThoseThatCan) {
    const Window windows[] = {{0, "org.example.files"}, {0}, {25, "com.google.Chrome"}, {0, "COM.MICROSOFT.EDGEMAC"}};
    EXPECT_THAT(script(front(windows).value()).value(),
                testing::StartsWith("tell application id \"com.microsoft.edgemac\"\n"));
    EXPECT_FALSE(script(browser("com.apple.Safari").value()));
}

TEST(BrowserUrlPolicy, TellsOnlyThePlainAddressOfANormalWindow) {
    const Browser chrome = browser("com.google.Chrome").value();
    const std::array<const char*, 3> cases[] = {
        {"normal", "https://a/é", R"({"browser":"chrome","private":false,"url":"https://a/é"})"},
        {"normal", "https://a/ b", R"({"browser":"chrome","private":false})"},
        {"normal", "file:///a", R"({"browser":"chrome","private":false})"},
        {"incognito", "https://a", R"({"browser":"chrome","private":true})"},
        {"Normal", "https://a", R"({"browser":"chrome"})"},
        {"none", "", R"({"none":true})"},
    };
    for (const auto& [mode, url, line] : cases)
        EXPECT_EQ(report(chrome, mode, url).toJson().text(Json::Slashes::plain), line);
    EXPECT_EQ(Report::automation(chrome).toJson().text(), R"({"app":"chrome","permission":"automation"})");
}

} // namespace
} // namespace tolvi::test
