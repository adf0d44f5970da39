#include "TolviHostKit/Pairing/CableConsentAPI.h"
#include "TolviHostKit/Pairing/RemotePairingAPI.h"
#include "TolviHostKit/Sharing/CameraAPI.h"
#include "TolviHostKit/Sharing/ListenAPI.h"
#include "TolviHostKit/Sharing/ScreenAPI.h"
#include "TolviHostKit/Sharing/TermAPI.h"

#include <gmock/gmock.h>

namespace tolvi {
namespace {

using namespace testing;
using enum HostEvent::Via;

const Translator english = [](std::string_view, std::string_view text) { return std::string(text); };
const Translator keys = [](std::string_view key, std::string_view) { return std::string(key); };

std::string id(char digit) {
    return std::string(16, digit);
}

/// A reply's "pending": an item for each digit, whose id is made of it.
std::string pendingList(std::string_view digits, const std::string& fields) {
    std::string items;
    for (const char digit : digits) items += R"(,{"id":")" + id(digit) + "\"," + fields + "}";
    return R"("pending":[)" + items.substr(1) + "]";
}

TEST(ScreenAPI, DropsBadItemsAndNeverShowsAStrangersName) {
    const auto status = ScreenAPI::parse(R"({"available":true,
        "active":{"state":"starting","via":"usb","device":{"kind":"tv","name":"A\n B"},"stats":{"fps":60}},
        "phones":[{"id":"1111111111111111","via":"remote"},{"id":"1"}],
        "pending":[{"id":"AAAAAAAAAAAAAAAA"},
                   {"id":"2222222222222222","device":{"name":"Trust me"},"fingerprint":"09AF 1B2C"},
                   {"id":"3333333333333333","device":{"kind":"ipad"},"fingerprint":"09af 1b2c","verified":true,"phone":true}]})")
                            .value();
    EXPECT_EQ(status, (ScreenAPI::Status{
                          true,
                          {{ScreenAPI::Status::State::starting, usb, "tv", "A B", 60}},
                          {{id('1'), remote, "phone"}},
                          {{id('2'), "phone", {}, wifi, "09AF 1B2C"}, {id('3'), "ipad", {}, wifi, {}, true, true}}}));
    EXPECT_TRUE(status.sharing());
    EXPECT_FALSE(ScreenAPI::parse(R"({"active":{"state":"paused"}})").value().sharing());
    EXPECT_EQ(ScreenAPI::parse(R"({"pending":[{"verified":"true"}]})"), std::nullopt);

    EXPECT_EQ(
        ScreenAPI::consentText(status.pending.at(0), keys),
        (ConsentText{
            "screen.consent.title screen.consent.unverifiedDevice",
            "screen.consent.body\n\nscreen.consent.fingerprint 09AF 1B2C · hud.viaWifi\nscreen.consent.unverified"}));
    EXPECT_EQ(ScreenAPI::consentText(status.pending.at(1), keys),
              (ConsentText{"screen.consent.title hud.device.ipad", "screen.consent.body"}));

    ScreenAPI::ConsentQueue queue;
    EXPECT_EQ(queue.next(status.pending, true), std::nullopt);
    for (const auto& request : status.pending) EXPECT_EQ(queue.next(status.pending, false), request);
    EXPECT_EQ(queue.next(status.pending, false), std::nullopt);
}

TEST(ScreenAPI, JudgesEachPendingItemOnItsOwn) {
    using Pending = ScreenAPI::Status::Pending;
    const std::string good = R"("id":")" + id('1') + "\"";
    const struct {
        std::string item;
        std::optional<Pending> kept;
    } cases[] = {
        {R"("id":"111111111111111")", {}},
        {R"("id":"11111111111111111")", {}},
        {R"("via":"usb")", {}},
        {good + R"(,"via":"USB","fingerprint":"09AF1B2C","device":{"name":"Ada"})", Pending{id('1'), "phone"}},
        {good + R"(,"via":"remote","fingerprint":"09AF 1B2C ","verified":true,"device":{"name":" \t "})",
         Pending{id('1'), "phone", {}, remote, {}, true}},
        {good + R"(,"verified":true,"device":{"kind":"tv","name":"Ada's\n\n  phone\t)" + std::string(40, 'x') + "\"}",
         Pending{id('1'), "tv", "Ada's phone " + std::string(28, 'x'), wifi, {}, true}},
    };
    for (const auto& [item, kept] : cases) {
        const auto status = ScreenAPI::parse(R"({"pending":[{)" + item + "}]}");
        ASSERT_TRUE(status) << item;
        EXPECT_EQ(status->pending, kept ? std::vector{*kept} : std::vector<Pending>()) << item;
    }

    const auto empty = ScreenAPI::parse("{}").value();
    EXPECT_EQ(empty, ScreenAPI::Status());
    EXPECT_FALSE(empty.sharing());
    ScreenAPI::ConsentQueue queue;
    const std::vector<Pending> first{{id('1')}};
    EXPECT_TRUE(queue.next(first, false));
    EXPECT_FALSE(queue.next({}, false) || queue.next(first, false));
}

TEST(ListenAPI, HoldsValuesToTheirVocabularies) {
    const auto status =
        ListenAPI::parse(
            R"({"active":{"state":"held","device":{"kind":"computer"},"muted":true,"codec":"PCM","stats":{"latencyMs":4.5}},)" +
            pendingList("A1", R"("via":"usb","device":{"kind":"tablet"},"phone":true)") + "}")
            .value();
    EXPECT_EQ(status, (ListenAPI::Status{false,
                                         {{ListenAPI::Status::State::held, wifi, "phone", {}, true, {}, 4.5}},
                                         {{id('1'), usb, "tablet", {}, true}}}));
    EXPECT_TRUE(status.listening());
    EXPECT_FALSE(ListenAPI::parse(R"({"active":{"state":"consent"}})").value().listening());
    EXPECT_EQ(ListenAPI::parse(R"({"pending":{}})"), std::nullopt);
    EXPECT_EQ(ListenAPI::consentTitle(status.pending.at(0), english), "Allow “Tablet” to play this Mac's sound?");
}

TEST(ListenAPI, RejectsAMistypedKeyAndReducesUnknownWords) {
    for (const std::string& text : std::vector<std::string>{
             "", "[]", R"({"available":"yes"})", R"({"pending":{}})", R"({"pending":[7]})",
             "{" + pendingList("1", R"("phone":1)") + "}", R"({"active":{"stats":{"latencyMs":"4"}}})",
             R"({"active":{"device":{"kind":7}}})", R"({"active":{"muted":0}})"}) {
        EXPECT_EQ(ListenAPI::parse(text), std::nullopt) << text;
    }
    const struct {
        const char* active;
        ListenAPI::Status::State state;
        std::string kind;
        bool listening;
    } cases[] = {
        {R"("state":"starting","device":{"kind":"iPhone"})", ListenAPI::Status::State::starting, "phone", true},
        {R"("state":"streaming","device":{"kind":"android"})", ListenAPI::Status::State::streaming, "android", true},
        {R"("state":"paused","device":{"kind":"ipad"})", ListenAPI::Status::State::other, "ipad", false},
        {R"("state":"Held")", ListenAPI::Status::State::other, "phone", false},
    };
    for (const auto& [active, state, kind, listening] : cases) {
        const auto status = ListenAPI::parse(R"({"active":{)" + std::string(active) + "}}").value();
        EXPECT_EQ(status.active.value().state, state) << active;
        EXPECT_EQ(status.active->kind, kind) << active;
        EXPECT_EQ(status.listening(), listening) << active;
    }
}

TEST(CableConsentAPI, ListsFourDistinctRequestsAndTellsNothingFromUnknown) {
    using CableConsentAPI::Request;
    const std::string body = "{" + pendingList("1A12345", R"("fingerprint":"09AF 1B2C")") + "}";
    const auto request = [](char digit) { return Request{id(digit), {}, "09AF 1B2C"}; };
    EXPECT_EQ(CableConsentAPI::classify({200, body}),
              (std::vector{request('1'), request('2'), request('3'), request('4')}));
    EXPECT_THAT(CableConsentAPI::classify({200, "{" + pendingList("1", R"("fingerprint":"09AF  1B2C")") + "}"}),
                Optional(IsEmpty()));
    EXPECT_THAT(CableConsentAPI::classify({404, body}), Optional(IsEmpty()));
    for (const HostReply& reply : {HostReply(), {500, body}, {200, ""}, {200, R"({"pending":[{"id":1}]})"}}) {
        EXPECT_EQ(CableConsentAPI::classify(reply), std::nullopt);
    }
    EXPECT_EQ(CableConsentAPI::consentText(request('1'), keys),
              (ConsentText{"cable.consentTitle hud.device.android 09AF 1B2C", "cable.consentBody 09AF 1B2C"}));
}

TEST(RemotePairingAPI, ListsFourDistinctRequestsWithBoundedNumbers) {
    using namespace RemotePairingAPI;
    const auto request = [](char digit) { return Request{id(digit), "phone", "%@", "0420", 90'000}; };
    EXPECT_EQ(
        classify({200, R"({"gen":7.0,)" +
                           pendingList("112345", R"("sas":"0420","kind":"tablet","name":"%@","expiresInMs":1e30)") +
                           "}"}),
        (Pending{{request('1'), request('2'), request('3'), request('4')}, 7}));
    for (const std::string gen : {"7.5", "-1", "1e15"}) {
        EXPECT_EQ(parse(R"({"gen":)" + gen + "," + pendingList("1", R"("sas":"042")") + "}"), Pending::none()) << gen;
    }
    EXPECT_EQ(classify({404}), Pending::none());
    EXPECT_EQ(classify({500, "{}"}), std::nullopt);
    EXPECT_EQ(parse(R"({"gen":"7"})"), std::nullopt);
    EXPECT_EQ(consentText(request('1'), english).title, "“%@” wants to pair remotely · 0420");
}

TEST(RemotePairingAPI, HoldsEachItemToItsForms) {
    using namespace RemotePairingAPI;
    const auto parsed = [](const std::string& fields) {
        return parse(R"({"pending":[{"id":")" + id('1') + R"(","sas":"0420")" + fields + "}]}").value().requests;
    };
    const std::pair<const char*, int> lifetimes[] = {{"", 0},
                                                     {R"(,"expiresInMs":null)", 0},
                                                     {R"(,"expiresInMs":1500.9)", 1500},
                                                     {R"(,"expiresInMs":-20)", 0},
                                                     {R"(,"expiresInMs":120000)", 90'000},
                                                     {R"(,"expiresInMs":-1e30)", 0}};
    for (const auto& [fields, kept] : lifetimes) {
        EXPECT_THAT(parsed(fields), ElementsAre(Field(&Request::expiresInMs, kept))) << fields;
    }
    const std::pair<const char*, const char*> kinds[] = {
        {R"(,"kind":"ipad")", "ipad"}, {R"(,"kind":"iPhone")", "phone"}, {R"(,"kind":"tablet")", "phone"}};
    for (const auto& [fields, kept] : kinds) {
        EXPECT_THAT(parsed(fields), ElementsAre(Field(&Request::kind, kept))) << fields;
    }
    for (const char* sas : {"042", "04201", "042a", "\u0660\u0661\u0662\u0663"}) {
        EXPECT_THAT(parse(R"({"pending":[{"id":")" + id('1') + R"(","sas":")" + sas + "\"}]}").value().requests,
                    IsEmpty())
            << sas;
    }
}

TEST(RemotePairingAPI, AsksOneAtATimeAndAgainOnlyAfterTheHostForgot) {
    const RemotePairingAPI::Request a{id('a')};
    const RemotePairingAPI::Request b{id('b')};
    RemotePairingAPI::ConsentQueue queue;
    EXPECT_EQ(queue.next({a, b}), a);
    EXPECT_EQ(queue.next({a, b}), std::nullopt);
    EXPECT_FALSE(queue.update({a, b}));
    queue.closed();
    EXPECT_EQ(queue.next({a, b}), b);
    EXPECT_TRUE(queue.update({}));
    EXPECT_TRUE(queue.ended(b.id));
    queue.closed();
    EXPECT_EQ(queue.next({b, a}), a);
}

TEST(RemotePairingAPI, RotatesOnceForAGenerationAndNotTooOften) {
    RemotePairingAPI::GenWatch watch;
    EXPECT_FALSE(watch.shouldRotate({}, 5, 0s) || watch.shouldRotate(4, {}, 0s) || watch.shouldRotate(4, 4, 0s));
    EXPECT_TRUE(watch.shouldRotate(4, 5, 0s));
    EXPECT_FALSE(watch.shouldRotate(4, 5, 9s) || watch.shouldRotate(4, 6, 2.9s));
    EXPECT_TRUE(watch.shouldRotate(4, 6, 3s));
}

TEST(MicAPI, TheAdminScriptQuotesEveryWord) {
    EXPECT_EQ(MicAPI::adminScript(R"(/a "b\)", {"$c"}, "Why"),
              R"(do shell script "/bin/bash" & " " & quoted form of "/a \"b\\" & " " & quoted form of "$c")"
              R"( with administrator privileges with prompt "Why")");
    const std::string bare = R"(do shell script "/bin/bash" & " " & quoted form of "/a" with administrator privileges)";
    EXPECT_EQ(MicAPI::adminScript("/a", {}), bare);
    EXPECT_EQ(MicAPI::adminScript("/a", {}, ""), bare);
    EXPECT_FALSE(MicAPI::adminScript("/a\n", {}) || MicAPI::adminScript("/a", {""}) ||
                 MicAPI::adminScript("/a", {"b\tc"}) || MicAPI::adminScript("/a", {}, "Why\n") ||
                 MicAPI::adminScript("/a", {}, "\u200B"));
}

TEST(CameraAPI, SharesOnlyTheCancelButtonWithTheMicrophone) {
    EXPECT_EQ(CameraAPI::driverText(HostEvent::MicDriverAction::uninstall, keys),
              (MicAPI::DriverText{"camera.driver.uninstallTitle", "camera.driver.uninstallBody",
                                  "camera.driver.uninstallButton", "mic.driver.cancel"}));
    EXPECT_EQ(CameraAPI::consentTitle("android", {}, english), "Allow “Android phone” to be this Mac's camera?");
}

TEST(TermAPI, ChecksTheWholeIdAndCode) {
    for (const char* code :
         {"09af 1b2c", "09AF1B2C", "09AF  1B2C", " 09AF 1B2C", "09AF 1B2C ", "09A 1B2C", "09AF0 1B2C"})
        EXPECT_FALSE(TermAPI::isCode(code)) << code;
    EXPECT_TRUE(TermAPI::isCode("09AF 1B2C"));
    EXPECT_FALSE(TermAPI::isID("0123456789ABCDEF") || TermAPI::isID("0123456789abcde") || TermAPI::isID(""));
    EXPECT_FALSE(
        TermAPI::answerRequest("http://127.0.0.1:1", {"0123456789ABCDEF", "09AF 1B2C"}, TermAPI::Answer::full, ""));
}

} // namespace
} // namespace tolvi
