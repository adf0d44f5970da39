#include "TolviScreen/Input/HIDKeys.h"
#include "TolviScreen/Input/InputSafety.h"
#include "TolviScreen/Input/InputTrackers.h"
#include "TolviScreen/Input/ScreenFocusNews.h"

#include <gmock/gmock.h>

namespace tolvi {
namespace {

using testing::ElementsAre;
using Kind = InputKind;
using Phase = InputPhase;

InputRecord record(Kind kind, Phase phase, std::int16_t a = 0, std::int16_t b = 0, std::uint8_t buttons = 0) {
    return {.kind = kind, .phase = phase, .buttons = buttons, .a = a, .b = b};
}

InputRecord scroll(Phase phase, std::uint16_t flags, std::int16_t dx, std::int16_t dy) {
    InputRecord one = record(Kind::scroll, phase, dx, dy);
    one.pressure = flags;
    return one;
}

TEST(InputRecord, DecodesOnlyWholeBatchesOfSoundRecords) {
    const InputRecord sample{Kind::pen, Phase::down, 0xFF, 0xFF, 1, 65535, 300, -90, 90, -2, 7, 123456};
    Bytes one = sample.encoded();
    ASSERT_EQ(one.size(), 20U);
    one[2] = one[3] = 0xFF;
    InputRecord masked = sample;
    masked.buttons = 7;
    masked.modifiers = 0x3F;
    EXPECT_EQ(InputRecord::decode(one, 0), masked);

    const auto batch = [&](std::size_t count) {
        Bytes bytes;
        for (std::size_t i = 0; i < count; ++i) bytes.insert(bytes.end(), one.begin(), one.end());
        return bytes;
    };
    EXPECT_EQ(InputRecord::records(batch(64)).value().size(), 64U);
    for (const Bytes& bad : {batch(0), batch(65), Bytes(19), Bytes(21)}) EXPECT_FALSE(InputRecord::records(bad));
    for (const auto& [offset, value] : std::vector<std::pair<int, std::uint8_t>>{{0, 0}, {0, 9}, {1, 4}, {10, 0xA5}}) {
        Bytes three = batch(3);
        three[40 + offset] = value;
        EXPECT_FALSE(InputRecord::records(three)) << offset;
    }
    EXPECT_FALSE(InputRecord::packet(std::vector<InputRecord>(65)));
    EXPECT_EQ(InputRecord::packet(std::vector<InputRecord>(64)).value().payload.size(), 1280U);
}

TEST(InputRecord, BuildsWhatASenderSends) {
    EXPECT_EQ(InputRecord::unit(0.5), 32768);
    EXPECT_EQ(InputRecord::unit(1.2), 65535);
    EXPECT_EQ(InputRecord::unit(-0.1), 0);
    EXPECT_EQ(InputRecord::degrees(45.5), 46);
    EXPECT_EQ(InputRecord::degrees(-100), -90);

    std::vector<std::int16_t> units;
    for (const InputRecord& one : InputRecord::text("a\tb\u00E9\U0001F600", 5)) units.push_back(one.a);
    EXPECT_THAT(units, ElementsAre('a', 'b', 0xE9, std::int16_t(0xD83D), std::int16_t(0xDE00)));

    const InputRecord ended = InputRecord::phasedScroll(GesturePhase::ended, true, 5, 7, 1, 2, 0, 0);
    EXPECT_EQ(std::tuple(ended.a, ended.b, ended.pressure), std::tuple(0, 0, 3));
    const auto gesture = [](double ratio, double degrees) {
        const InputRecord one = InputRecord::gesture(GesturePhase::changed, ratio, degrees, 0, 0, 0, 0);
        return std::pair<int, int>(one.a, one.b);
    };
    EXPECT_EQ(gesture(1.5, 10), std::pair(5000, 1000));
    EXPECT_EQ(gesture(3, 200), std::pair(10000, 18000));
    EXPECT_EQ(gesture(0.2, NAN), std::pair(-5000, 0));
    EXPECT_EQ(InputRecord::gesture(GesturePhase::began, 2, 9, 0, 0, 0, 0).a, 0);

    EXPECT_TRUE(record(Kind::gesture, Phase::up).isGestureEnd());
    EXPECT_FALSE(record(Kind::gesture, Phase::up, 1).isGestureEnd());
    EXPECT_TRUE(scroll(Phase::cancel, 1, 0, 0).isGestureEnd());
    EXPECT_FALSE(scroll(Phase::cancel, 2, 0, 0).isGestureEnd());
    EXPECT_TRUE(scroll(Phase::move, 3, 0, 0).isMomentumScroll());
    EXPECT_EQ(InputGestures::fromJson(Json::parse(R"({"magnify":true,"rotate":"yes"})").value()),
              (InputGestures{true, false, false, false}));
    EXPECT_EQ(InputGestures::fromJson(Json::parse("[true]").value()), InputGestures{});
}

TEST(TextJoiner, JoinsSurrogatesAndDropsStrays) {
    const std::vector<std::pair<std::vector<std::uint16_t>, std::string>> cases{
        {{0xD83D, 0xDE00}, "\U0001F600"}, {{0xDE00}, ""}, {{0xD83D, 'A'}, "A"}, {{0x09}, ""}, {{0xE9}, "\u00E9"}};
    for (const auto& [units, text] : cases) {
        TextJoiner joiner;
        std::string typed;
        for (const std::uint16_t unit : units) typed += joiner.push(unit);
        EXPECT_EQ(typed, text);
    }
}

TEST(TokenBucket, RefillsAtItsRateUpToItsBurst) {
    TokenBucket bucket(1000, 240);
    for (int i = 0; i < 240; ++i) ASSERT_TRUE(bucket.take(1, 10.0));
    EXPECT_FALSE(bucket.take(1, 10.0));
    EXPECT_TRUE(bucket.take(1, 10.5));
    EXPECT_EQ(bucket.tokens, 239);
    EXPECT_TRUE(bucket.take(239, 9.0)) << "a clock that goes back adds nothing";
    EXPECT_FALSE(bucket.take(1, 9.0));
    EXPECT_TRUE(bucket.take(1, 1000.0));
    EXPECT_EQ(bucket.tokens, 239);
}

TEST(InputSafety, LetsReleasesThroughAndGuardsTheRest) {
    using Facts = InputSafety::Facts;
    const Facts secure{.secureInput = true};
    const Facts guarded{.protectedUnderPoint = true};
    const Facts prompt{.authPromptOnScreen = true};
    const Facts privateKeyboard{.privateKeyboard = true};
    const auto allow = InputVerdict::allow;
    const auto refuse = InputVerdict::refuse;
    const InputRecord phasedUp = scroll(Phase::up, 1, 0, 0);
    const std::vector<std::tuple<InputRecord, Facts, InputVerdict>> cases{
        {record(Kind::pointer, Phase::up), secure, refuse("not-held")},
        {record(Kind::pointer, Phase::up), {.secureInput = true, .holdsButton = true}, allow(true)},
        {record(Kind::pointer, Phase::down), {.secureInput = true, .protectedUnderPoint = true}, refuse("secure")},
        {record(Kind::pointer, Phase::down), guarded, refuse("protected")},
        {record(Kind::pen, Phase::move), {.protectedUnderPoint = true, .holdsButton = true}, refuse("protected")},
        {record(Kind::pointer, Phase::move), secure, allow(true)},
        {record(Kind::pointer, Phase::down), prompt, refuse("protected")},
        {record(Kind::key, Phase::down), guarded, allow(false)},
        {record(Kind::key, Phase::down), prompt, refuse("protected")},
        {record(Kind::key, Phase::up), {.authPromptOnScreen = true, .holdsKey = true}, allow(false)},
        {record(Kind::key, Phase::up), secure, refuse("secure")},
        {record(Kind::key, Phase::up), {}, allow(false)},
        {record(Kind::key, Phase::down), privateKeyboard, refuse("protected")},
        {record(Kind::key, Phase::down), {.secureInput = true, .privateKeyboard = true}, refuse("secure")},
        {record(Kind::key, Phase::up), privateKeyboard, allow(false)},
        {record(Kind::key, Phase::up), {.holdsKey = true, .privateKeyboard = true}, allow(false)},
        {record(Kind::text, Phase::down), privateKeyboard, refuse("protected")},
        {record(Kind::pointer, Phase::down), privateKeyboard, allow(false)},
        {record(Kind::releaseAll, Phase::move), privateKeyboard, allow(false)},
        {phasedUp, {}, refuse("not-held")},
        {phasedUp, {.gestureOpen = true}, allow(false)},
        {scroll(Phase::up, 0, 0, 0), guarded, refuse("protected")},
        {record(Kind::gesture, Phase::move, 5), secure, refuse("secure")},
        {record(Kind::text, Phase::down), {}, allow(true)},
        {record(Kind::text, Phase::down), prompt, refuse("protected")},
        {record(Kind::text, Phase::down), guarded, allow(true)},
        {record(Kind::hover, Phase::move), secure, allow(true)},
        {record(Kind::releaseAll, Phase::move), secure, allow(true)},
    };
    for (const auto& [one, facts, verdict] : cases) {
        EXPECT_EQ(InputSafety::decide(one, facts), verdict) << int(one.kind) << "/" << int(one.phase);
    }
    EXPECT_TRUE(InputSafety::isRelease(record(Kind::releaseAll, Phase::move), false, false, false));
    EXPECT_FALSE(InputSafety::isRelease(record(Kind::text, Phase::up), true, true, true));
}

TEST(HIDKeys, MapsUsagesToKeyCodesAndUsCharacters) {
    const std::vector<std::pair<std::uint16_t, std::optional<std::uint16_t>>> codes{
        {0x04, 0},   {0x1D, 6},  {0x27, 29}, {0x31, 42}, {0x32, 42}, {0x39, 57}, {0x45, 111}, {0x46, {}},
        {0x49, 114}, {0x53, 71}, {0x63, 65}, {0x64, 10}, {0x65, {}}, {0x67, 81}, {0x6F, 90},  {0x70, {}},
        {0x81, 73},  {0x82, {}}, {0xE3, 55}, {0xE7, 54}, {0xE8, {}}, {0x00, {}}};
    for (const auto& [usage, code] : codes) EXPECT_EQ(HIDKeys::macKeyCode(usage), code) << usage;
    const std::vector<std::pair<std::uint16_t, std::optional<std::string>>> characters{
        {0x04, "a"}, {0x1E, "1"}, {0x26, "9"}, {0x27, "0"}, {0x31, "\\"},
        {0x38, "/"}, {0x2C, {}},  {0x32, {}},  {0x28, {}}};
    for (const auto& [usage, character] : characters) EXPECT_EQ(HIDKeys::usCharacter(usage), character) << usage;
    EXPECT_TRUE(HIDKeys::isModifier(0xE7));
    EXPECT_FALSE(HIDKeys::isModifier(0xE8));
    EXPECT_FALSE(HIDKeys::isModifier(0xDF));
}

TEST(PointerButtons, PairsEveryPressWithOneRelease) {
    using Event = PointerButtons::Event;
    using Button = PointerButtons::Button;
    const auto down = [](Button button, int clicks) { return Event{Event::Kind::down, button, clicks}; };
    const auto up = [](Button button, int clicks) { return Event{Event::Kind::up, button, clicks}; };
    PointerButtons buttons;
    for (const auto& [a, clicks] : std::vector<std::pair<std::int16_t, int>>{{0, 1}, {-5, 1}, {2, 2}, {7, 3}}) {
        EXPECT_THAT(buttons.apply(record(Kind::pointer, Phase::down, a, 0, 1)),
                    ElementsAre(down(Button::left, clicks)));
        EXPECT_THAT(buttons.apply(record(Kind::pointer, Phase::down, a, 0, 1)), ElementsAre());
        EXPECT_THAT(buttons.apply(record(Kind::pointer, Phase::move)),
                    ElementsAre(Event{Event::Kind::dragged, Button::left, clicks}));
        EXPECT_THAT(buttons.apply(record(Kind::pointer, Phase::up, 0, 0, 2)), ElementsAre(up(Button::left, clicks)));
    }
    EXPECT_THAT(buttons.apply(record(Kind::pointer, Phase::move)), ElementsAre(Event{}));
    buttons.apply(record(Kind::pointer, Phase::down, 1, 0, 1));
    EXPECT_THAT(buttons.apply(record(Kind::pointer, Phase::up, 0, 0, 4)), ElementsAre());
    buttons.apply(record(Kind::pointer, Phase::down, 1, 0, 2));
    buttons.apply(record(Kind::pointer, Phase::down, 1, 0, 4));
    EXPECT_THAT(buttons.reconcile(record(Kind::pointer, Phase::move, 0, 0, 1)),
                ElementsAre(up(Button::right, 1), up(Button::middle, 1)));
    buttons.apply(record(Kind::pointer, Phase::down, 1, 0, 4));
    EXPECT_THAT(buttons.reconcile(record(Kind::hover, Phase::move)),
                ElementsAre(up(Button::left, 1), up(Button::middle, 1)));
    EXPECT_FALSE(buttons.holdsAny());
}

TEST(ScrollPhaseTracker, BracketsPhasedScrollsAndGlides) {
    using Post = ScrollPhaseTracker::Post;
    ScrollPhaseTracker tracker;
    std::vector<Post> posts;
    for (const InputRecord& one :
         {scroll(Phase::down, 1, 0, -3), scroll(Phase::move, 1, 0, -5), scroll(Phase::move, 1, 0, 0),
          scroll(Phase::up, 1, 0, 0), scroll(Phase::down, 3, 0, -4), scroll(Phase::move, 3, 0, -2),
          scroll(Phase::down, 1, 1, 0), scroll(Phase::move, 0, 0, 0), scroll(Phase::move, 1, 0, 9),
          scroll(Phase::move, 0, 2, 2)}) {
        for (const Post& post : tracker.apply(one)) posts.push_back(post);
    }
    EXPECT_THAT(posts,
                ElementsAre(Post{1, 0, 0, -3}, Post{2, 0, 0, -5}, Post{4, 0, 0, 0}, Post{0, 1, 0, -4},
                            Post{0, 2, 0, -2}, Post{0, 3, 0, 0}, Post{1, 0, 1, 0}, Post{8, 0, 0, 0}, Post{0, 0, 2, 2}));
    EXPECT_FALSE(tracker.open());
}

TEST(GestureTracker, OpensOneBracketForBothGestures) {
    using Post = GestureTracker::Post;
    using Gesture = GestureTracker::Gesture;
    const Post bracketBegin{Post::Kind::bracketBegin};
    const Post bracketEnd{Post::Kind::bracketEnd};
    const Post move{Post::Kind::move};
    const auto begin = [](Gesture gesture) { return Post{Post::Kind::begin, gesture}; };
    const auto change = [](Gesture gesture, double value) { return Post{Post::Kind::change, gesture, value}; };
    const auto end = [](Gesture gesture, bool cancelled) { return Post{Post::Kind::end, gesture, 0, cancelled}; };
    GestureTracker tracker;
    EXPECT_THAT(tracker.apply(record(Kind::gesture, Phase::move, 5), true), ElementsAre());
    EXPECT_THAT(tracker.apply(record(Kind::gesture, Phase::down), true), ElementsAre(move));
    EXPECT_THAT(tracker.apply(record(Kind::gesture, Phase::move, 0, 4500), false), ElementsAre());
    EXPECT_THAT(tracker.apply(record(Kind::gesture, Phase::move, 1500, 4500), true),
                ElementsAre(bracketBegin, begin(Gesture::magnify), change(Gesture::magnify, 0.15),
                            begin(Gesture::rotate), change(Gesture::rotate, -45)));
    EXPECT_THAT(tracker.apply(record(Kind::gesture, Phase::move, 100, 100), true),
                ElementsAre(change(Gesture::magnify, 0.01), change(Gesture::rotate, -1)));
    EXPECT_THAT(tracker.apply(record(Kind::gesture, Phase::down), true),
                ElementsAre(end(Gesture::magnify, true), end(Gesture::rotate, true), bracketEnd, move));
    EXPECT_THAT(tracker.apply(record(Kind::gesture, Phase::up), true), ElementsAre());
}

} // namespace
} // namespace tolvi

namespace tolvi {
namespace {

TEST(ScreenCaret, PlacesTheCaretInTheContent) {
    const Rect content{100, 50, 1000, 800};
    const std::vector<std::pair<Rect, std::optional<Rect>>> cases{
        {{600, 450, 0, 20}, Rect{0.5, 0.5, 0.001, 0.025}},
        {{1090, 450, 30, 20}, Rect{0.99, 0.5, 0.01, 0.025}},
        {{100 + 1000 * 0.123456, 450, 1, 20}, Rect{0.1235, 0.5, 0.001, 0.025}},
        {{2000, 450, 1, 20}, std::nullopt},
        {{600, 450, 1, 0}, std::nullopt},
        {{NAN, 450, 1, 20}, std::nullopt},
        {{INFINITY, 450, 1, 20}, std::nullopt}};
    for (const auto& [caret, placed] : cases) EXPECT_EQ(ScreenCaret::normalized(caret, content), placed) << caret.x;
    EXPECT_FALSE(ScreenCaret::normalized({1, 1, 1, 1}, {0, 0, 0, 10}));

    const Rect at{0.5, 0.5, 0.001, 0.025};
    EXPECT_FALSE(ScreenCaret::changed(at, Rect{0.5015, 0.5, 0.001, 0.025}));
    EXPECT_TRUE(ScreenCaret::changed(at, Rect{0.5025, 0.5, 0.001, 0.025}));
    EXPECT_TRUE(ScreenCaret::changed(at, std::nullopt));
    EXPECT_FALSE(ScreenCaret::changed(std::nullopt, std::nullopt));
    EXPECT_EQ(ScreenCaret::json({0.5, 0.25, 0.001, 0.025}).text(), R"({"h":0.025,"w":0.001,"x":0.5,"y":0.25})");
}

TEST(ScreenFocusNews, NumbersEachNewlyFocusedField) {
    const Rect frame{0, 0, 100, 20};
    ScreenFocusNews news;
    EXPECT_TRUE(news.observe("1:none", false, {}));
    EXPECT_EQ(news.field, 0);
    EXPECT_FALSE(news.observe("1:2", false, {}));
    EXPECT_TRUE(news.observe("1:3", true, frame));
    EXPECT_EQ(news.field, 1);
    EXPECT_FALSE(news.observe("1:3", true, frame));
    news.clicked({50, 10});
    EXPECT_TRUE(news.observe("1:3", true, frame)) << "clicked again";
    news.clicked({500, 10});
    EXPECT_FALSE(news.observe("1:3", true, frame));
    news.clicked({50, 10});
    EXPECT_FALSE(news.observe("1:3", true, std::nullopt));
    EXPECT_FALSE(news.observe("1:3", true, frame)) << "a click counts once";
    EXPECT_TRUE(news.observe("1:4", true, frame));
    EXPECT_EQ(news.field, 3);
    EXPECT_TRUE(news.observe("1:4", false, frame));
    EXPECT_EQ(news.field, 3);
}

} // namespace
} // namespace tolvi
