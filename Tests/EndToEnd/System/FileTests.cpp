#include "Support/StubService.h"
#include "TolviBase/System/Files.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

TEST(FileVerbs, MoveToTheTrashAndTellWhatStayed) {
    const Sandbox sandbox;
    const Path file = sandbox.write("home/-a b.txt", "content");
    const Json reply = sandbox.helperReply({"files-trash", file, "relative"});
    EXPECT_EQ(reply, Json::object({{"trashed", Words{file}}, {"failed", Words{"relative"}}}));
    EXPECT_EQ(Files::read(sandbox.path() / "home/.local/share/Trash/files/-a b.txt"), "content");
    EXPECT_EQ(sandbox.helper({"finder-trash", file}),
              (Result{2, "", "cannot move " + file.native() + " to the Trash\n"}));
}

TEST(FileVerbs, RevealThroughTheFileManager) {
    Sandbox sandbox;
    sandbox.startBus();
    StubService manager(sandbox, "org.freedesktop.FileManager1");
    manager.onCall("ShowItems", "", [](const Json::Array&) { return Json::Array{}; });
    EXPECT_EQ(sandbox.helper({"finder-reveal", sandbox.write("a #1", "")}), Result{});
    EXPECT_EQ(manager.calls("ShowItems").at(0).at(0), Words{"file://" + sandbox.path().native() + "/a%20%231"});
    EXPECT_EQ(sandbox.helper({"finder-selection"}).output, "{\"paths\":[]}\n");
}

TEST(FileVerbs, GiveAThumbnailTagsAndTheAppsThatOpenAFile) {
    Sandbox sandbox;
    const Path picture = sandbox.path() / "picture.png";
    sandbox.output({"ffmpeg", "-f", "lavfi", "-i", "color=red:s=400x200", "-frames:v", "1", picture});
    const Json thumbnail = sandbox.helperReply({"files-thumb", picture, "100"});
    EXPECT_EQ(thumbnail["width"], 100);
    EXPECT_EQ(thumbnail["height"], 50);
    EXPECT_EQ(sandbox.helperReply({"files-thumb", sandbox.write("text", "a"), "100"}), Json::object());
    EXPECT_EQ(sandbox.helper({"files-thumb", picture}), (Result{2, "", "bad thumbnail request\n"}));

    sandbox.helperReply({"files-tags", picture, R"(["Red","Wörk"])"});
    EXPECT_EQ(sandbox.helper({"files-tags", picture, R"(["a,b"])"}), (Result{2, "", "cannot encode tags\n"}));
    EXPECT_EQ(sandbox.helperReply({"files-tags", picture})["tags"], (Words{"Red", "Wörk"}));

    sandbox.write("home/.local/share/applications/org.example.Paint.desktop",
                  "[Desktop Entry]\nType=Application\nName=Paint\nExec=true %f\nMimeType=image/png;\n");
    const auto opens = [&](const Path& file) {
        return testing::Value(sandbox.helper({"files-apps", file}).output, testing::HasSubstr("org.example.Paint"));
    };
    EXPECT_TRUE(opens(picture));
    EXPECT_FALSE(opens(sandbox.path() / "text"));
}

} // namespace
} // namespace tolvi::test
