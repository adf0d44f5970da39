#include "Support/FixtureWindow.h"

#include <csignal>

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

Program startDaemon(Sandbox& sandbox) {
    Program daemon = sandbox.startHelper({"input-daemon"});
    EXPECT_EQ(daemon.readLine(), R"({"protocol":1,"type":"ready","verbs":["hotkey","key-down","key-up","type-text",)"
                                 R"("mouse-click","control","release-all","ping"]})");
    return daemon;
}

void request(Program& daemon, const Words& argv) {
    daemon.writeLine(Json::object({{"id", 1}, {"argv", argv}}).text());
    EXPECT_EQ(daemon.readLine(), R"({"code":0,"id":1})") << Json(argv);
}

TEST(InputDaemon, AnswersEveryUsableLineInOrder) {
    Sandbox sandbox;
    Program daemon = startDaemon(sandbox);
    daemon.writeLine(R"({"id":1,"argv":["ping"]}
not JSON
{"id":2,"argv":[]}
{"id":3,"argv":["control","shutdown"]}
{"id":4,"argv":["key-down","[\"a\"]"]}
{"id":5,"argv":["mouse-click","{\"button\":\"left\"}"]})");
    daemon.closeInput();
    EXPECT_EQ(daemon.readToEnd(), R"({"code":0,"id":1}
{"code":2,"error":"bad request","id":2}
{"code":2,"error":"bad control","id":3}
{"code":2,"error":"bad key-down","id":4}
{"code":3,"error":"no X display that takes XTest input","id":5}
)");
    EXPECT_EQ(daemon.wait(), 0);
}

TEST(InputDaemon, LetsGoOfItsKeysOnEveryWayOut) {
    Desktop desktop;
    const std::function<void(Program&)> endings[] = {
        [](Program& daemon) { daemon.closeInput(); },
        [](Program& daemon) { daemon.signal(SIGTERM); },
        [](Program& daemon) {
            daemon.closeOutput();
            daemon.writeLine(R"({"id":2,"argv":["ping"]})");
        },
    };
    for (const auto& end : endings) {
        Program daemon = startDaemon(desktop);
        request(daemon, {"key-down", R"(["cmd","shift","a"])"});
        request(daemon, {"key-down", R"(["w"])", "game"});
        EXPECT_THAT(desktop.keysDown(), SizeIs(4));
        end(daemon);
        EXPECT_EQ(daemon.wait(), 0);
        EXPECT_THAT(desktop.keysDown(), IsEmpty());
    }
}

TEST(InputDaemon, AHeldModifierGoesWithAClickButNotWithText) {
    Desktop desktop;
    FixtureWindow window(desktop);
    desktop.output({"xdotool", "mousemove", "--window", std::to_string(window.id()), "50", "50"});
    Program daemon = startDaemon(desktop);
    request(daemon, {"key-down", R"(["ctrl"])", "game"});
    request(daemon, {"key-down", R"(["cmd"])", "game"});
    request(daemon, {"key-up", R"(["ctrl"])", "game"});

    request(daemon, {"type-text", R"({"text":"aé"})"});
    EXPECT_EQ(window.content("text"), "aé");
    request(daemon, {"mouse-click", R"({"button":"left","count":2})"});
    const std::vector<Json> clicks = window.drain("button");
    ASSERT_THAT(clicks, SizeIs(4));
    constexpr int controlMask = 4;
    for (const Json& click : clicks) EXPECT_EQ(click["state"], controlMask);
}

TEST(InputDaemon, FollowsAChangeOfLayout) {
    Desktop desktop;
    FixtureWindow window(desktop);
    Program daemon = startDaemon(desktop);
    for (const auto& [layout, onZsKey] : {std::pair{"us", "z"}, {"de", "y"}}) {
        desktop.output({"setxkbmap", layout});
        // The window reads the news of the layout only when it gets to it, which may be after a key that follows.
        ASSERT_TRUE(eventually([&, onZsKey = std::string(onZsKey)] {
            desktop.output({"xdotool", "key", "52"});
            return window.keys() == Words{"+" + onZsKey, "-" + onZsKey};
        })) << layout;
        request(daemon, {"hotkey", R"(["z"])", "game"});
        EXPECT_THAT(window.keys(), ElementsAre("+z", "-z")) << layout;
    }
}

TEST(InputDaemon, ReleasesWhatAnotherProcessLeftDown) {
    Desktop desktop;
    EXPECT_EQ(desktop.helper({"key-down", R"(["cmd","c"])"}), Result{});
    EXPECT_THAT(desktop.keysDown(), SizeIs(2));
    EXPECT_EQ(desktop.helper({"key-up", R"(["cmd","c"])"}), Result{});
    EXPECT_THAT(desktop.keysDown(), IsEmpty());

    Program daemon = startDaemon(desktop);
    desktop.output({"xdotool", "keydown", "62", "keydown", "38", "keydown", "56"}); // Right Shift, A and B
    request(daemon, {"release-all", R"(["A"])"});
    EXPECT_THAT(desktop.keysDown(), ElementsAre(56));
}

} // namespace
} // namespace tolvi::test
