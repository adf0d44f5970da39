#include "Support/SoundServer.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

TEST(SoundOutputs, TheVerbsAgreeWithTheServer) {
    Sandbox sandbox;
    const SoundServer server(sandbox);
    server.addOutput("ten", "Speaker 10");
    server.addOutput("two", "speaker 2");
    server.pactl({"set-default-sink", "speakers"});
    server.pactl({"set-sink-volume", "ten", "37%"});
    server.pactl({"set-sink-mute", "ten", "1"});

    EXPECT_EQ(sandbox.helper({"audio", "ignored"}).output, R"([{"muted":false,"output":"Speakers","volume":100}])"
                                                           "\n");
    EXPECT_EQ(sandbox.helper({"audio-outputs"}).output,
              R"([{"id":"speakers","isDefault":true,"name":"Speakers","transport":"virtual"},)"
              R"({"id":"two","isDefault":false,"name":"speaker 2","transport":"virtual"},)"
              R"({"id":"ten","isDefault":false,"name":"Speaker 10","transport":"virtual"}])"
              "\n");

    EXPECT_EQ(sandbox.helper({"audio-output-set", "ten"}), (Result{0, "[{\"ok\":true}]\n", ""}));
    // The server itself would take an index or an alias.
    for (const char* id : {"0", "@DEFAULT_SINK@", "TWO", "two.monitor"}) {
        EXPECT_EQ(sandbox.helper({"audio-output-set", id}), (Result{3, "", "unknown output\n"})) << id;
    }
    EXPECT_EQ(server.pactl({"get-default-sink"}), "ten");
    EXPECT_EQ(sandbox.helper({"audio"}).output, R"([{"muted":true,"output":"Speaker 10","volume":37}])"
                                                "\n");
}

TEST(SoundOutputs, WithoutAServerThereAreNone) {
    const Sandbox sandbox;
    EXPECT_EQ(sandbox.helper({"audio"}), (Result{0, "[]\n", ""}));
    EXPECT_EQ(sandbox.helper({"audio-outputs"}), (Result{0, "[]\n", ""}));
    EXPECT_EQ(sandbox.helper({"audio-output-set", "speakers"}), (Result{3, "", "unknown output\n"}));
    for (const Words& words : {Words{"audio-output-set", "a", "b"},
                               {"audio-output-set", "-a"},
                               {"audio-output-set", std::string(201, 'a')}}) {
        EXPECT_EQ(sandbox.helper(words), (Result{2, "", "usage: audio-output-set <uid>\n"}));
    }
}

} // namespace
} // namespace tolvi::test
