#include "TolviCore/Touchpad/ClickCounter.h"
#include "TolviCore/Touchpad/FocusTracker.h"
#include "TolviCore/Touchpad/InputMessage.h"

#include <gtest/gtest.h>

namespace tolvi::test {
namespace {

using SymbolicHotKeys::HotKey;

TEST(InputMessage, DecodesBoundedValues) {
    using namespace InputMessage;
    const std::pair<const char*, Message> cases[] = {
        {R"({"type":"move","dx":2048,"dy":-2.0})", Move{2048, -2}},
        {R"({"type":"zoom","steps":-8})", Zoom{-8}},
        {R"({"type":"button","button":"right","down":false})", Button{true, false}},
        {R"({"type":"key","target":"3","key":"Tab"})", Key{"3", 48, true}},
        {R"({"type":"gesture","gesture":"apps"})", Gesture::apps},
        {R"({"type":"ping","x":1})", Request::ping},
    };
    for (const auto& [line, message] : cases) EXPECT_EQ(decode(line), message) << line;

    for (const char* line : {
             R"({"type":"move","dx":-9223372036854775808,"dy":0})",
             R"({"type":"scroll","dx":1.5,"dy":0})",
             R"({"type":"scroll","dx":true,"dy":0})",
             R"({"type":"zoom","steps":0})",
             R"({"type":"button","button":"left","down":1})",
             R"({"type":"text","target":"012","text":"a"})",
             R"({"type":"text","target":12,"text":"a"})",
             R"({"type":"text","target":"1","text":""})",
             R"({"type":"key","target":"3","key":"tab"})",
             R"({"type":"gesture","gesture":"apps","x":1})",
         }) {
        EXPECT_FALSE(decode(line)) << line;
    }
}

TEST(FocusTracker, NumbersEachFocusAndTrustsOnlyAYoungCache) {
    const FocusSnapshot field{"7:1", true, false, 7};
    const FocusSnapshot password{"7:1", true, true, 7};
    FocusTracker tracker;
    EXPECT_EQ(tracker.observe(field), (FocusEvent{"1", true, false}));
    EXPECT_FALSE(tracker.observe(field));
    EXPECT_FALSE(tracker.accepts("01", field));
    EXPECT_FALSE(tracker.accepts("1", password));
    EXPECT_TRUE(tracker.acceptsCached("1", 7, "7:1", 0.5s, 0.5s));
    EXPECT_FALSE(tracker.acceptsCached("1", 7, "7:1", 0.6s, 0.5s));
    tracker.invalidateCache();
    EXPECT_FALSE(tracker.acceptsCached("1", 7, "7:1", 0s, 0.5s));

    EXPECT_EQ(tracker.observe(password), (FocusEvent{"2", true, true}));
    EXPECT_TRUE(tracker.accepts("2", password));
    EXPECT_FALSE(tracker.acceptsCached("2", 7, "7:1", 0s, 0.5s));
}

TEST(ClickCounter, CountsQuickPressesOfOneButtonInPlace) {
    ClickCounter clicks(0.5s, 4);
    EXPECT_EQ(clicks.press(false, {100, 100}, 10s), 1);
    EXPECT_EQ(clicks.press(false, {104, 96}, 10.5s), 2);
    EXPECT_EQ(clicks.press(true, {104, 96}, 10.6s), 1);
    EXPECT_EQ(clicks.press(true, {109, 96}, 10.7s), 1);
    EXPECT_EQ(clicks.press(true, {109, 96}, 11.3s), 1);
}

TEST(SymbolicHotKeys, FollowTheUsersTableAndNeverPressABareKey) {
    const HotKey standard{126, 0xA40000};
    const struct {
        int id;
        const char* entry;
        std::optional<HotKey> expected;
    } cases[] = {
        {32, "null", standard},
        {32, R"({"enabled":false})", std::nullopt},
        {32, R"({"value":{"type":"standard","parameters":[0,1]}})", standard},
        {32, R"({"value":{"type":"custom","parameters":[0,1,262144]}})", std::nullopt},
        {32, R"({"value":{"type":"standard","parameters":[0,125,327680]}})", HotKey{125, 0xA40000}},
        {32, R"({"value":{"type":"standard","parameters":[97,0,0]}})", std::nullopt},
        {32, R"({"value":{"type":"standard","parameters":[0,122,0]}})", HotKey{122, 0}},
        {70, R"({"value":{"type":"standard","parameters":[0,122,0]}})", std::nullopt},
        {70, R"({"enabled":true,"value":{"type":"standard","parameters":[0,122,0]}})", HotKey{122, 0}},
    };
    for (const auto& row : cases) {
        const Json table = Json::object({{std::to_string(row.id), Json::parse(row.entry)}});
        EXPECT_EQ(SymbolicHotKeys::resolve(row.id, table), row.expected) << row.entry;
    }
}

TEST(GesturePlan, FallsBackInOrder) {
    using namespace GesturePlan;
    const Json off = Json::parse(R"({"33":{"enabled":0},"64":{"enabled":0}})").value();
    const auto all = [](const std::string&) { return true; };
    const auto nothing = [](const std::string&) { return false; };
    EXPECT_EQ(action(Gesture::appWindows, off, all), Action(Open{"/System/Applications/Mission Control.app", {"2"}}));
    EXPECT_EQ(action(Gesture::appWindows, off, nothing), Action(Fallback::none));
    EXPECT_EQ(action(Gesture::apps, nullptr, all), Action(Open{"/System/Applications/Apps.app"}));
    EXPECT_EQ(action(Gesture::apps, nullptr, nothing), Action(HotKey{49, 0x100000}));
    EXPECT_EQ(action(Gesture::apps, off, nothing), Action(Open{"/Applications"}));
    EXPECT_EQ(action(Gesture::notificationCenter, off, all), Action(Fallback::pressClock));
}

TEST(GestureDebounce, ARefusedGestureDoesNotProlongThePause) {
    GestureDebounce debounce(350ms);
    EXPECT_TRUE(debounce.accept(10s));
    EXPECT_FALSE(debounce.accept(10.2s));
    EXPECT_TRUE(debounce.accept(10.4s));
}

} // namespace
} // namespace tolvi::test
