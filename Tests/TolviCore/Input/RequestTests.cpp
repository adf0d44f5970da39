#include "TolviBase/Values/Json.h"
#include "TolviCore/Input/ActionPayloads.h"
#include "TolviCore/Input/GazeProbe.h"
#include "TolviCore/Input/HeldKeys.h"
#include "TolviCore/Input/InputDaemonWire.h"
#include "TolviCore/Input/TypingSafety.h"

#include <cmath>

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using testing::ElementsAre;
using enum HotkeyModifier;

std::string repeated(std::string_view piece, int count) {
    std::string text;
    while (count-- > 0) text += piece;
    return text;
}

TEST(TypeTextRequest, CountsUtf16UnitsAndRefusesControls) {
    const auto parse = [](const std::string& text) {
        return TypeTextRequest::parse(Json::object({{"text", text}}).text());
    };
    EXPECT_TRUE(parse(repeated("😀", 250)));
    EXPECT_TRUE(parse("a\tb\r\n"));
    for (const std::string& text :
         {repeated("😀", 251), std::string(), std::string(1, '\0'), std::string("\x1B"), std::string("\x7F")}) {
        EXPECT_FALSE(parse(text)) << text;
    }
    EXPECT_EQ(TypeTextRequest::parse(R"({"text":"a","enter":true})"), (TypeTextRequest{"a", true}));
    for (const char* json :
         {R"({"text":"a","enter":1})", R"({"text":"a","enter":null})", R"({"text":"a","x":1})", R"(["a"])"}) {
        EXPECT_FALSE(TypeTextRequest::parse(json)) << json;
    }
}

TEST(MouseClickRequest, TakesOnlyAnIntegerCount) {
    EXPECT_EQ(MouseClickRequest::parse(R"({"button":"middle","count":2})"),
              (MouseClickRequest{MouseButton::middle, 2}));
    for (const char* json : {R"({"button":"left","count":2.0})", R"({"button":"left","count":3})",
                             R"({"button":"left","count":true})", R"({"button":"Left"})", "{}"}) {
        EXPECT_FALSE(MouseClickRequest::parse(json)) << json;
    }
}

TEST(WebURL, AdmitsOnlyPlainWebAddresses) {
    EXPECT_EQ(WebURL::parse("HTTPS://example.org/é?q=1"), "HTTPS://example.org/%C3%A9?q=1");
    for (const char* text :
         {"", "file:///etc/passwd", "https:///x", "https://u@example.org", "http://a/ b", "http://a/\n", "-x"}) {
        EXPECT_FALSE(WebURL::parse(text)) << text;
    }
    EXPECT_TRUE(WebURL::isBundleId("org.example.some-app"));
    for (const char* text : {"", ".a", "-a", "a_b", "a\n"}) EXPECT_FALSE(WebURL::isBundleId(text)) << text;
}

TEST(TextChunks, NeverSplitACharacter) {
    EXPECT_THAT(TextChunks::split(repeated("😀", 11)), ElementsAre(repeated("😀", 10), "😀"));
    const std::string huge = "e" + repeated("\u0301", 25);
    EXPECT_THAT(TextChunks::split("a" + huge + "b"), ElementsAre("a", huge, "b"));
}

TEST(TypingSafety, AllowsOnlyKnownTextElements) {
    using TypingSafety::Decision;
    const struct {
        bool secureInput;
        std::optional<FocusedElement> focus;
        Decision decision;
        TypingSafety::Flags flags;
    } cases[] = {
        {true, std::nullopt, Decision::passwordField, {false, true}},
        {true, FocusedElement{.role = "AXButton"}, Decision::passwordField, {true, true}},
        {false, std::nullopt, Decision::unknownFocus, {}},
        {false,
         FocusedElement{.role = "AXTextField", .subrole = "AXSecureTextField"},
         Decision::passwordField,
         {true, true}},
        {false, FocusedElement{.role = "AXComboBox"}, Decision::allowed, {true, false}},
        {false, FocusedElement{.role = "AXGroup", .caretSettable = true}, Decision::allowed, {true, false}},
        {false, FocusedElement{.role = "AXGroup"}, Decision::unknownFocus, {}},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(TypingSafety::decide(row.secureInput, row.focus), row.decision) << &row - cases;
        EXPECT_EQ(TypingSafety::focusFlags(row.secureInput, row.focus), row.flags) << &row - cases;
    }
}

TEST(HeldKeys, KnowsAHotKeyInAnyModifierOrderAndReleasesTheNewestFirst) {
    HeldKeys held;
    held.pressed({{shift, cmd}, "b"}, {{shift, cmd}, 11});
    held.pressed({{cmd}, "a"}, {{cmd}, 0});
    held.pressed({{cmd, shift}, "b", true}, {{cmd, shift}, 12});
    EXPECT_THAT(held.modifiers(), ElementsAre(cmd, shift));
    EXPECT_FALSE(held.take({{}, "a"}));
    EXPECT_THAT(held.takeAll(), ElementsAre(KeyPress{{cmd, shift}, 12}, KeyPress{{cmd}, 0}));
    EXPECT_TRUE(held.isEmpty());
}

TEST(InputDaemonWire, AnswersOnlyLinesWithAUsableId) {
    for (const char* line :
         {"x", "[]", R"({"id":"7"})", R"({"id":7.0})", R"({"id":0})", R"({"id":9007199254740992})"}) {
        EXPECT_FALSE(InputDaemonWire::parse(line)) << line;
    }
    for (const char* line : {R"({"id":7})", R"({"id":7,"argv":["PING"]})", R"({"id":7,"argv":["ping",1]})",
                             R"({"id":7,"argv":["ping"],"x":1})", R"({"id":7,"argv":["ping","","","",""]})"}) {
        EXPECT_EQ(InputDaemonWire::parse(line), InputDaemonWire::Request{7}) << line;
    }
    EXPECT_EQ(InputDaemonWire::response(7, 1, "a/" + repeated("e\u0301", 2000)),
              R"({"code":1,"error":"a/)" + repeated("e\u0301", 1998) + R"(","id":7})");
    EXPECT_EQ(InputDaemonWire::releaseKeys(Words{"release-all", R"(["A","nothing","up"])"}), (Words{"a", "up"}));
    EXPECT_FALSE(InputDaemonWire::releaseKeys(Words{"release-all", Json(Words(17, "a")).text()}));
}

TEST(ControlCommand, TakesALevelOnlyWhereOneIsSet) {
    EXPECT_EQ(ControlCommand::parse(Words{"volume-set", "+40"}), (ControlCommand{ControlCommand::Kind::volumeSet, 40}));
    for (const Words& words :
         {Words{}, {"volume-set"}, {"volume-set", "101"}, {"brightness-set", "-1"}, {"lock", "1"}, {"Lock"}}) {
        EXPECT_FALSE(ControlCommand::parse(words)) << testing::PrintToString(words);
    }
}

TEST(GazeProbe, BoundsAgesAndCoordinates) {
    EXPECT_EQ(GazeIdle::clean(1.23456), 1.235);
    for (const double age : {-1.0, 1e5, double{NAN}}) EXPECT_EQ(GazeIdle::clean(age), 86400);
    const GazeIdle idle{1.5, 2, true, false};
    EXPECT_EQ(GazeIdle::fromJson(idle), idle);

    EXPECT_EQ(PointerTarget::parse(Words{"-100000", "-0"}), (PointerTarget{-100000, 0}));
    for (const char* x : {"100001", "+5", "1.5", "0000001", "-", "5\n"})
        EXPECT_FALSE(PointerTarget::parse(Words{x, "0"})) << x;
}

} // namespace
} // namespace tolvi::test
