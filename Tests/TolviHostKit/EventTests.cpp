#include "TolviBase/Values/Json.h"
#include "TolviHostKit/Events/EventsAPI.h"
#include "TolviHostKit/Events/HostEventReader.h"
#include "TolviHostKit/Notices/HUDFormatter.h"

#include <gmock/gmock.h>

namespace tolvi {
namespace {

using namespace testing;
using E = HostEvent;
using Texts = std::vector<std::string>;

TEST(SSEParser, TakesTheDataOfCompleteEventsWithinItsLimits) {
    const auto data = [](std::size_t lineSize) { return "data:" + std::string(lineSize - 5, 'x'); };
    const std::pair<Texts, Texts> cases[] = {
        {{"data: a\r\ndata:  b\n\ndata:c\n", "\ndata: open\n"}, {"a\n b", "c"}},
        {{"data: \xC3", "\xA9\xFF\r", "\r\n\n"}, {"é\uFFFD\r"}},
        {{": c\nevent: e\nid: 1\nData: a\ndata2: b\ndata : c\n\n\n"}, {}},
        {{"data\n\ndata:\n\ndata: a\rdata: b\n\n"}, {"", "", "a\rdata: b"}},
        {{data(16384), "\n\n"}, {std::string(16379, 'x')}},
        {{data(16385), "data: tail\ndata: next\n\n"}, {"next"}},
        {{data(32772) + "\n\n"}, {std::string(32767, 'x')}},
        {{data(20000) + "\n" + data(20000) + "\ndata: later\n\n"}, {"later"}},
    };
    for (const auto& [chunks, expected] : cases) {
        SSEParser parser;
        Texts events;
        for (const std::string& chunk : chunks) std::ranges::move(parser.feed(chunk), std::back_inserter(events));
        EXPECT_EQ(events, expected) << chunks[0].substr(0, 40);
    }
}

TEST(HostEventReader, ALongLineReadsTheSameHoweverItIsCut) {
    const std::string stream = R"(data: {"type":"screenshot"})" + std::string(20'000, ' ') + "\n\n";
    HostEventReader reader;
    EXPECT_THAT(reader.feed(stream.substr(0, 19'000)), IsEmpty());
    EXPECT_THAT(reader.feed(stream.substr(19'000)), SizeIs(1));
}

TEST(ReconnectDelay, DoublesUntilAStreamIsAccepted) {
    ReconnectDelay delay;
    for (const Seconds wait : {1s, 2s, 4s, 8s, 16s, 16s}) EXPECT_EQ(delay.next(false), wait);
    EXPECT_EQ(delay.next(true), 1s);
    EXPECT_EQ(delay.next(false), 2s);
}

TEST(EventsAPI, AsksForADayLongStreamOnTheLoopback) {
    EXPECT_EQ(EventsAPI::request("http://phone.local:9000/", "t"),
              (HostRequest{.method = "GET",
                           .url = "http://127.0.0.1:9000/api/events",
                           .headers = {{"Accept", "text/event-stream"}, {"X-Tolvi", "1"}, {"X-Tolvi-Ticket", "t"}},
                           .timeout = 24h,
                           .ignoresCache = true}));
    EXPECT_EQ(EventsAPI::request("9000", "t"), std::nullopt);
}

TEST(HostEvent, RefusesWhatIsMistypedOrLacksItsKeyValue) {
    for (const char* text : {
             "",
             "[]",
             "{}",
             R"({"type":7})",
             R"({"type":"cable-consent"})",
             R"({"type":"Screenshot"})",
             R"({"type":"screenshot","muted":1})",
             R"({"type":"screenshot","remaining":true})",
             R"({"type":"screenshot","device":"iphone"})",
             R"({"type":"term-state","devices":[null]})",
             R"({"type":"term-stopped","remaining":1.5})",
             R"({"type":"preset-switched","name":" \u200b"})",
             R"({"type":"listen-consent","id":"0123456789ABCDEF"})",
             R"({"type":"mic-consent"})",
             R"({"type":"mic-driver","action":"repair"})",
             R"({"type":"agent-screen","state":"Off"})",
             R"({"type":"remote-pair-consent","id":"0123456789abcdef","sas":"12a4"})",
             R"({"type":"permission-help","permission":"camera"})",
             R"({"type":"update-ready","version":"v1.0.0"})",
             R"({"type":"drop-received","id":"0123456789abcdef"})",
             R"({"type":"drop-received","id":"0123456789abcdef01234567","size":"7"})",
         }) {
        EXPECT_EQ(E::parse(text), std::nullopt) << text;
    }
}

TEST(HostEvent, ReplacesOtherBadValuesByDefaults) {
    const E::LinkedDevice phone{{"phone"}};
    const auto notes = [](const std::string& json) {
        return R"({"type":"update-installed","version":"1.0.0","notes":)" + json + "}";
    };
    const auto installed = [](std::optional<std::string> text) {
        return E{E::UpdateInstalled{{"1.0.0"}, std::move(text)}};
    };
    const std::pair<std::string, E> cases[] = {
        {R"({"type":"device-connected","device":null,"via":"USB","size":"ignored"})", {E::DeviceConnected{phone}}},
        {R"({"type":"mic-stopped","reason":"Gone"})", {E::MicStopped{{phone}}}},
        {R"({"type":"term-stopped","remaining":-2})", {E::TermStopped{phone, 0}}},
        {R"({"type":"term-state","devices":)" + Json(Json::Array(20, Json::object())).text() + "}",
         {E::TermState{std::vector(16, phone)}}},
        {R"({"type":"term-approval","id":"0123456789abcdef","code":"09af 1b2c"})", {E::TermApproval{{"phone"}}}},
        {R"({"type":"remote-paired","device":{"kind":"tablet"}})", {E::RemotePaired{{"phone"}}}},
        {R"({"type":"remote-pair-ended","id":"0123456789abcdef","reason":"other"})",
         {E::RemotePairEnded{"0123456789abcdef"}}},
        {R"({"type":"drop-received","id":"0123456789abcdef01234567","kind":"exe","device":"tv","size":-1})",
         {E::DropReceived{{.id = "0123456789abcdef01234567", .kind = "file", .device = "phone"}}}},
        {notes(R"("\n\r\none\u2028two")"), installed("one")},
        {notes(R"({"de":"d","en":"e","es":"s"})"), installed("e")},
        {notes(R"({"de":"d","es":"s"})"), installed("s")},
        {notes(R"({"fr":"f","de":"d"})"), installed("d")},
        {notes(R"({"en":"e","fr":1})"), installed(std::nullopt)},
        {notes("[1]"), installed(std::nullopt)},
    };
    for (const auto& [text, event] : cases) EXPECT_EQ(E::parse(text), event) << text;
}

TEST(HostEvent, CleansAPeersText) {
    EXPECT_EQ(E::clean("\t a\u200Db\u2065c\u00A0\n d ", 40), "a b c d");
    EXPECT_EQ(E::clean("e\u0301e\u0301 x", 3), "e\u0301e\u0301");
    EXPECT_EQ(E::clean(std::string_view(" \0\u2028\uFEFF", 8), 40), std::nullopt);
}

TEST(HUDFormatter, FillsInOnePassAndLosesNoValue) {
    EXPECT_EQ(HUDFormatter::fill("%@ %s %@", "%@"), "%@ %s %@");
    EXPECT_EQ(HUDFormatter::fill("%@, %@", "A"), "A, A");
    EXPECT_EQ(HUDFormatter::fill("lost", "A"), "lost A");
    const std::pair<const char*, const char*> cases[] = {
        {"%@ · %@", "<%@> · B"},
        {"%2$@ %1$@", "B <%@>"},
        {"%@", "<%@> B"},
        {"%@%@%@ 5%", "<%@>B%@ 5%"},
        {"%2$@ %% %3$@ %12$@", "B %% %3$@ %12$@ <%@>"},
    };
    for (const auto& [pattern, text] : cases) EXPECT_EQ(HUDFormatter::fill(pattern, {"<%@>", "B"}), text);
}

TEST(HUDFormatter, EveryWordGoesThroughTheTranslator) {
    const Translator keys = [](std::string_view key, std::string_view) { return std::string(key); };
    const E::LinkedDevice tablet{{"tablet"}, E::Via::usb};
    const std::pair<E, HUDMessage> cases[] = {
        {{E::DeviceConnected{{{"computer"}}}}, {"laptopcomputer", "hud.connected hud.device.computer · hud.viaWifi"}},
        {{E::MicStarted{{tablet, false}}}, {"mic.fill", "hud.mic.on hud.device.tablet · hud.viaCable"}},
        {{E::TermState{{{{"tv", "Zoë"}}, {{"tv"}}}}}, {"terminal", "hud.term.started Zoë, hud.device.phone"}},
        {{E::DropReceived{{.kind = "image", .device = "android"}}}, {"photo", "hud.drop.image hud.device.android"}},
        {{E::AgentScreen{E::AgentState::working, "Bot"}}, {"cursorarrow.motionlines", "agent.screen.working · Bot"}},
        {{E::AgentScreen{E::AgentState::off, "Bot"}}, {"cursorarrow", "agent.screen.off"}},
        {{E::UpdateInstalled{{"1.0.0"}, "%@"}}, {"checkmark.seal", "update.installed 1.0.0 · %@"}},
    };
    for (const auto& [event, message] : cases) EXPECT_EQ(HUDFormatter::message(event, keys), message) << message.text;
}

} // namespace
} // namespace tolvi
