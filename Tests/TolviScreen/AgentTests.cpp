#include "TolviScreen/Agent/AgentModels.h"

#include <gmock/gmock.h>

namespace tolvi {
namespace {

Json parsed(std::string_view text) {
    return Json::parse(text).value();
}

TEST(AgentSnapshot, ReadsRequestsAndSizesPictures) {
    using AgentSnapshot::Format;
    using Request = AgentSnapshot::Request;
    const std::vector<std::pair<const char*, std::optional<Request>>> requests{
        {R"({"t":"snapshot","id":7,"maxWidth":10})", Request{7, 64, Format::jpeg}},
        {R"({"t":"snapshot","id":7,"maxWidth":100000,"format":"png"})", Request{7, 8192, Format::png}},
        {R"({"t":"snapshot","id":4294967295,"maxWidth":640,"format":"PNG"})", Request{UINT32_MAX, 640, Format::jpeg}},
        {R"({"t":"snapshot","id":7})", std::nullopt},
        {R"({"t":"snapshot","id":-1,"maxWidth":640})", std::nullopt},
        {R"({"t":"snapshot","id":4294967296,"maxWidth":640})", std::nullopt},
        {R"({"t":"hit","id":7,"maxWidth":640})", std::nullopt}};
    for (const auto& [text, request] : requests) EXPECT_EQ(AgentSnapshot::request(parsed(text)), request) << text;

    const std::vector<std::tuple<int, int, int, std::pair<int, int>>> sizes{
        {1920, 1080, 1280, {1280, 720}}, {800, 600, 1280, {800, 600}}, {1000, 3, 640, {640, 2}},
        {5000, 1, 100, {100, 1}},        {0, 600, 640, {0, 0}},        {100000, 10, 70000, {65535, 7}}};
    for (const auto& [width, height, maxWidth, size] : sizes) {
        EXPECT_EQ(AgentSnapshot::size(width, height, maxWidth), size) << width;
    }

    EXPECT_EQ(AgentSnapshot::payload(258, 640, 480, Format::png, Bytes{1, 2, 3}),
              (Bytes{0, 0, 1, 2, 2, 0x80, 1, 0xE0, 2, 1, 2, 3}));
    EXPECT_FALSE(AgentSnapshot::payload(1, 640, 480, Format::png, {}));
    EXPECT_FALSE(AgentSnapshot::payload(1, 0, 480, Format::png, Bytes{1}));
    EXPECT_FALSE(AgentSnapshot::payload(1, 65536, 480, Format::png, Bytes{1}));
    EXPECT_EQ(AgentSnapshot::payload(1, 1, 1, Format::jpeg, Bytes(AgentSnapshot::maxImageBytes)).value().size(),
              AgentSnapshot::maxPayload);
    EXPECT_FALSE(AgentSnapshot::payload(1, 1, 1, Format::jpeg, Bytes(AgentSnapshot::maxImageBytes + 1)));
}

TEST(AgentHit, LooksThroughTheDocksCoverToTheFrontWindow) {
    EXPECT_EQ(AgentHit::request(parsed(R"({"t":"hit","id":1,"u":65535,"v":0})")), (AgentHit::Request{1, 65535, 0}));
    EXPECT_FALSE(AgentHit::request(parsed(R"({"t":"hit","id":1,"u":65536,"v":0})")));
    EXPECT_FALSE(AgentHit::request(parsed(R"({"t":"hit","id":1,"u":-1,"v":0})")));

    const Rect display{0, 0, 100, 100};
    EXPECT_TRUE(AgentHit::isPassThrough("com.apple.dock", display, display));
    EXPECT_FALSE(AgentHit::isPassThrough("com.apple.dock", {0, 0, 100, 80}, display));
    EXPECT_FALSE(AgentHit::isPassThrough("org.example", display, display));
    EXPECT_FALSE(AgentHit::isPassThrough(std::nullopt, display, display));
    EXPECT_FALSE(AgentHit::isPassThrough("com.apple.dock", display, {}));

    const std::vector<AgentHit::Candidate> windows{{{0, 0, 50, 50}, 0}, {{0, 0, 50, 50}, 1}, {{0, 0, 100, 100}, 1}};
    EXPECT_EQ(AgentHit::topIndex({10, 10}, windows), 1U);
    EXPECT_EQ(AgentHit::topIndex({50, 10}, windows), 2U);
    EXPECT_FALSE(AgentHit::topIndex({100, 10}, windows));
    EXPECT_FALSE(AgentHit::topIndex({10, 10}, {}));
}

TEST(LocalInputGate, ReportsAtMostEachQuarterSecondAndNotForAJiggle) {
    LocalInputGate gate;
    EXPECT_FALSE(gate.move({3, 4}, 1.0));
    EXPECT_FALSE(gate.move({5, 0}, 1.0));
    EXPECT_FALSE(gate.move({4, 0}, 1.0));
    EXPECT_TRUE(gate.move({2, 0}, 1.0));
    EXPECT_FALSE(gate.discrete(1.1));
    EXPECT_TRUE(gate.tick(1.3));
    EXPECT_FALSE(gate.tick(1.3));
}

TEST(IdleInputPoll, LeavesOutWhatFollowsTheStreamsOwnInput) {
    IdleInputPoll poll(100.0);
    EXPECT_TRUE(poll.sample(2, 105, 0));
    EXPECT_FALSE(poll.sample(2, 105, 0));
    EXPECT_FALSE(poll.sample(0.5, 106, 105.4));
    EXPECT_EQ(poll.lastSeen, 105.5);
    EXPECT_FALSE(poll.sample(INFINITY, 107, 0));
    EXPECT_TRUE(poll.sample(0.1, 108, 105.4));
}

} // namespace
} // namespace tolvi
