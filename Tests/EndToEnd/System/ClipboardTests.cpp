#include "Support/FixtureWindow.h"
#include "TolviBase/System/Files.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

std::string paste(const Desktop& desktop, const char* target = "UTF8_STRING") {
    return desktop.run({"xclip", "-o", "-selection", "clipboard", "-t", target}).output;
}

void copy(const Desktop& desktop, const std::string& content, const char* target = "UTF8_STRING") {
    desktop.output({"xclip", "-selection", "clipboard", "-t", target}, content);
    ASSERT_TRUE(eventually([&] { return paste(desktop, target) == content; }));
}

TEST(ClipboardVerbs, TextOutlivesTheVerbThatSetIt) {
    const Desktop desktop;
    for (const std::string& text : {std::string("héllo 😀"), std::string(1 << 20, 'x')}) {
        EXPECT_EQ(desktop.helper({"clipboard-set"}, text), Result{});
        EXPECT_TRUE(paste(desktop) == text);
        EXPECT_TRUE(desktop.output({"xclip", "-o"}) == text);
    }
    EXPECT_EQ(desktop.helper({"clipboard-set"}, "\xFF"), (Result{2, "", "bad clipboard data\n"}));
    EXPECT_EQ(Sandbox().helper({"clipboard-set"}, "a"), (Result{2, "", "the clipboard refused the data\n"}));
}

TEST(ClipboardVerbs, ReadWhatOthersCopiedButNoSecret) {
    const Desktop desktop;
    EXPECT_EQ(desktop.helperReply({"clipboard-get"})["kind"], "none");
    // The second is long enough to come in pieces.
    for (const std::string& text : {std::string("héllo"), std::string(5 << 20, 'x')}) {
        copy(desktop, text);
        EXPECT_TRUE(desktop.helperReply({"clipboard-get"})["text"] == text);
    }
    copy(desktop, "secret", "x-kde-passwordManagerHint");
    EXPECT_EQ(desktop.helper({"clipboard-get"}).output, "{\"kind\":\"concealed\"}\n");
}

TEST(ClipboardVerbs, TheWatchPrintsOneLineForAChange) {
    Desktop desktop;
    Program watch = desktop.startHelper({"clipboard-watch"});
    // Its thread starts once it is listening.
    ASSERT_TRUE(
        eventually([&] { return Files::list(Path("/proc") / std::to_string(watch.pid()) / "task").size() > 1; }));
    desktop.helper({"clipboard-set"}, "one");
    EXPECT_EQ(watch.readLine(), R"({"change":1,"type":"clipboard"})");
    EXPECT_FALSE(watch.hasOutput(100ms));
}

TEST(SignatureVerbs, SaveThePictureAndPasteItAnywhereButInAPasswordField) {
    Desktop desktop;
    const std::string picture = desktop
                                    .run({"ffmpeg", "-f", "lavfi", "-i", "testsrc=s=64x32", "-frames:v", "1", "-c:v",
                                          "png", "-f", "image2", "-"})
                                    .output;
    EXPECT_EQ(desktop.helper({"signature"}, "no picture").status, 1);

    FixtureWindow window(desktop, {"--focus", "password"});
    const Json refused = desktop.helperReply({"signature-insert"}, picture);
    EXPECT_EQ(refused["inserted"], false);
    window.focus("text");
    const Json pasted = desktop.helperReply({"signature-insert"}, picture);
    EXPECT_THAT(window.keys(), testing::ElementsAre("+Control_L", "+v", "-v", "-Control_L"));
    EXPECT_NE(pasted["path"], refused["path"]);
    EXPECT_EQ(paste(desktop, "image/png"), Files::read(pasted["path"].string().value()));
}

} // namespace
} // namespace tolvi::test
