#include "Support/Desktop.h"
#include "Support/StubService.h"

#include <gtest/gtest.h>

namespace tolvi::test {
namespace {

TEST(InfoVerbs, SpeakForThePlayerThatIsPlaying) {
    Sandbox sandbox;
    sandbox.startBus();
    EXPECT_EQ(sandbox.helper({"nowplaying"}).output, "{\"playing\":false}\n");

    StubService paused(sandbox, "org.mpris.MediaPlayer2.first");
    paused.setProperty("PlaybackStatus", "s", "Paused");
    StubService playing(sandbox, "org.mpris.MediaPlayer2.second");
    sandbox.output({"ffmpeg", "-f", "lavfi", "-i", "testsrc=s=64x64", "-frames:v", "1", "a b.jpg"});
    playing.setProperty("PlaybackStatus", "s", "Playing");
    playing.setProperty("Identity", "s", "Player");
    playing.setProperty("Position", "x", 1'500'000);
    playing.setProperty(
        "Metadata", "a{sv}",
        Json::object({{"xesam:title", BusMessage::variant("s", "Song")},
                      {"xesam:artist", BusMessage::variant("as", Words{"A", "B"})},
                      {"mpris:length", BusMessage::variant("x", 60'000'000)},
                      {"mpris:artUrl", BusMessage::variant("s", "file://" + sandbox.path().native() + "/a%20b.jpg")}}));

    EXPECT_EQ(sandbox.helperReply({"nowplaying"}).text(),
              R"({"app":"Player","artist":"A, B","duration":60,"playing":true,"position":1.5,"title":"Song"})");
    EXPECT_EQ(sandbox.helperReply({"nowplaying-artwork"})["width"], 64);
}

TEST(InfoVerbs, FollowARealPlayerAndPauseIt) {
    Sandbox sandbox;
    sandbox.startBus();
    sandbox.output({"ffmpeg", "-f", "lavfi", "-i", "sine=d=60", "-metadata", "title=Tune", "-metadata", "artist=Band",
                    "-c:a", "libvorbis", "tune.ogg"});
    sandbox.serve({"mpv", "--no-config", "--script=/usr/lib/mpv-mpris/mpris.so", "--ao=null", "--vo=null", "--loop=inf",
                   sandbox.path() / "tune.ogg"});
    sandbox.awaitBusName("org.mpris.MediaPlayer2.mpv");
    Json track;
    const auto playing = [&](bool state) {
        // The player says that it plays before it has read the file's tags.
        return eventually([&] {
            track = sandbox.helperReply({"nowplaying"});
            return track["playing"] == state && track.has("duration");
        });
    };
    ASSERT_TRUE(playing(true));
    EXPECT_EQ(track["app"], "mpv");
    EXPECT_EQ(track["title"], "Tune");
    EXPECT_EQ(track["artist"], "Band");
    EXPECT_EQ(track["duration"], 60);

    EXPECT_EQ(sandbox.helper({"control", "media-play-pause"}), Result{});
    EXPECT_TRUE(playing(false));
}

TEST(InfoVerbs, ReportOnlyWhatIsKnown) {
    const Sandbox sandbox;
    const Json stats = sandbox.helperReply({"stats"});
    EXPECT_EQ(stats["memory"]["total"].text(), sandbox.output({"node", "-p", "os.totalmem()"}));
    EXPECT_LE(stats["cpu"].integer().value(), 100);
    EXPECT_FALSE(stats.has("battery"));

    EXPECT_EQ(sandbox.helperReply({"network-firewall", "/usr/bin/node"})["state"], "unknown");
    EXPECT_EQ(sandbox.helper({"network-firewall", "node"}).status, 2);
    EXPECT_EQ(sandbox.helper({"permissions", "--ask"}), (Result{2, "", "usage: permissions [--ask-automation]\n"}));
    EXPECT_EQ(sandbox.helperReply({"permissions"}).text(),
              R"({"accessibility":false,"automation":"unknown","screenRecording":false})");
    EXPECT_EQ(Desktop().helperReply({"permissions", "--ask-automation"}).text(),
              R"({"accessibility":true,"automation":"unknown","screenRecording":true})");
}

} // namespace
} // namespace tolvi::test
