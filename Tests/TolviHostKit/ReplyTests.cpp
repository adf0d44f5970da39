#include "TolviHostKit/API/ArrangeAPI.h"
#include "TolviHostKit/API/BackupAPI.h"
#include "TolviHostKit/API/LinksAPI.h"
#include "TolviHostKit/API/QuickPanelAPI.h"
#include "TolviHostKit/API/SecurityAPI.h"

#include <gmock/gmock.h>

namespace tolvi {
namespace {

using namespace testing;
using QuickPanelAPI::ArrangeOutcome;
using QuickPanelAPI::Snapshot;

Json json(std::string_view text) {
    return Json::parse(text).value();
}

TEST(QuickPanelAPI, ADamagedSectionIsAllThatASnapshotLoses) {
    const Json whole = json(R"({
        "phones": [{"via": "usb", "kind": "ipad", "name": "Zoë", "rttMs": 60000, "path": "p"},
                   {"via": "wifi", "kind": 7, "rttMs": 12.5}, {"via": "", "rttMs": 60001}],
        "remote": {"enabled": true, "signedIn": false, "relay": "connecting", "error": true},
        "agents": {"working": 2, "waiting": 1, "needsYou": {"id": "i", "tool": "t", "project": "p"}},
        "keepAwake": {"mode": "timer", "holding": 1, "until": 1.5, "agents": 3, "terminals": 4, "lastMode": "off"},
        "computerDock": {"enabled": true, "hidden": false},
        "dnd": {"quiet": true},
        "arrange": {"supported": true, "canUndo": true, "lastRun": {"code": "locked"}},
        "mosaic": {"supported": true, "stage": true, "presets": [7, {"id": "M1"},
            {"id": "m1", "groups": ["finder", "games", "all", "finder"], "apps": ["a", "b", "c", "d", "e"], "layout": "side"},
            {"id": "m2", "groups": ["all", 1], "layout": "spiral", "all": true}]}})");
    const Snapshot expected{
        .phones = {{"usb", "ipad", "Zoë", 60000, "p"}, {"wifi"}, {""}},
        .remote = {{true, false, "connecting", true}},
        .agents = {{2, 1, {{"i", "t", "p"}}}},
        .keepAwake = {{"timer", false, 1.5, 3, 4, "activity"}},
        .computerDock = {{true, false}},
        .dnd = {{false, true}},
        .arrange = {{false, true, "locked"}},
        .mosaic = {{false,
                    false,
                    true,
                    {{"m1", {"finder", "all", "finder"}, {"a", "b", "c", "d"}, "side"}, {.id = "m2", .all = true}}}}};
    EXPECT_EQ(QuickPanelAPI::parse(whole.text()), expected);

    const auto loses = [&](auto section, const char* key, std::string_view damaged) {
        Snapshot rest = expected;
        rest.*section = {};
        EXPECT_EQ(QuickPanelAPI::parse(Json(whole).set(key, json(damaged)).text()), rest) << key;
    };
    loses(&Snapshot::phones, "phones", R"([{"via": "usb"}, {"name": "no link"}])");
    loses(&Snapshot::remote, "remote", R"({"enabled": true, "signedIn": true, "relay": "connected"})");
    loses(&Snapshot::agents, "agents", R"({"working": 1, "waiting": 1, "needsYou": {"id": "i", "tool": "t"}})");
    loses(&Snapshot::keepAwake, "keepAwake", "[]");
    loses(&Snapshot::computerDock, "computerDock", R"({"enabled": 1, "hidden": false})");
    loses(&Snapshot::dnd, "dnd", "true");
    loses(&Snapshot::arrange, "arrange", R"({"running": true})");
    loses(&Snapshot::mosaic, "mosaic", R"({"supported": false})");
    for (const char* text : {"", "null", "[]"}) EXPECT_EQ(QuickPanelAPI::parse(text), std::nullopt);
}

TEST(QuickPanelAPI, CapsListsAndNames) {
    const Json item = Json::object({{"via", "usb"}, {"name", std::string(61, 'n')}, {"id", "m1"}});
    const Json mosaic = Json::object({{"supported", true}, {"presets", Json::Array(9, item)}});
    const auto snapshot =
        QuickPanelAPI::parse(Json::object({{"phones", Json::Array(9, item)}, {"mosaic", mosaic}}).text()).value();
    EXPECT_THAT(snapshot.phones, AllOf(SizeIs(8), Each(Field(&QuickPanelAPI::Phone::name, SizeIs(60)))));
    EXPECT_THAT(snapshot.mosaic.value().presets, SizeIs(6));
}

TEST(QuickPanelAPI, NamesShowAsOneLineWithNothingThatReordersThem) {
    const Json phone = Json::object({{"via", "usb"}, {"name", "\u202Eenohp s'evE\u200B\n\tAda\u2066"}});
    const Json agents = json(R"({"working": 0, "waiting": 1,
        "needsYou": {"id": "claude-0123456789abcdef", "tool": "cla\u00ADude", "project": "\u202Dweb\u061C app"}})");
    const Json mosaic = json(R"({"supported": true, "presets": [{"id": "m1", "apps": ["Sa\u200Efari", "\u2067"]}]})");
    const auto snapshot =
        QuickPanelAPI::parse(
            Json::object({{"phones", Json::Array{phone}}, {"agents", agents}, {"mosaic", mosaic}}).text())
            .value();
    EXPECT_EQ(snapshot.phones.at(0).name, "enohp s'evE Ada");
    EXPECT_EQ(snapshot.agents->needsYou,
              (QuickPanelAPI::Agents::Waiting{"claude-0123456789abcdef", "cla ude", "web app"}));
    EXPECT_EQ(snapshot.mosaic->presets.at(0).apps, (std::vector<std::string>{"Sa fari", ""}));
}

TEST(QuickPanelAPI, AnArrangeOutcomeIsNeverAbsent) {
    EXPECT_EQ(ArrangeOutcome::parse({}), (ArrangeOutcome{.status = 0}));
    EXPECT_EQ(ArrangeOutcome::parse({200, R"({"moved":1e30,"canUndo":true,"code":"Busy"})"}),
              (ArrangeOutcome{999, true}));
    EXPECT_EQ(ArrangeOutcome::parse({429, R"({"moved":-3,"canUndo":1,"code":"rate-limited"})"}),
              (ArrangeOutcome{0, false, "rate-limited", 429}));
}

TEST(ArrangeAPI, RequiresOnlySupported) {
    EXPECT_EQ(ArrangeAPI::parse(R"({"supported":"yes"})"), std::nullopt);
    EXPECT_EQ(
        ArrangeAPI::parse(
            R"({"supported":false,"reason":"no_way","displays":2,"settings":{"preset":"Dev"},"lastRun":{"moved":"1"}})"),
        (ArrangeAPI::Status{.preset = "suggested"}));
    const auto status =
        ArrangeAPI::parse(R"({"supported":true,"reason":"a-b","running":true,"ultrawide":true,"displays":[1,{}],
        "settings":{"preset":"focus"},"lastRun":{"moved":1500,"reason":"why","code":"accessibility"}})");
    EXPECT_EQ(status, (ArrangeAPI::Status{true, "a-b", true, false, "focus", 2, true, 999, "why", "accessibility"}));
    EXPECT_TRUE(status.value().needsAccessibility());
}

TEST(ArrangeAPI, SendsOnlyNamesItKnows) {
    const std::string e = "http://127.0.0.1:1";
    for (const std::string& item :
         std::vector<std::string>{"m", "M1", "mA", "m" + std::string(13, '1'), "games", "Finder", "frontapp"})
        EXPECT_FALSE(ArrangeAPI::mosaicScopeRequest(e, item, "")) << item;
    EXPECT_EQ(ArrangeAPI::mosaicScopeRequest(e, "m" + std::string(12, 'a'), "").value().body,
              R"({"preset":"maaaaaaaaaaaa"})");
    for (const char* layout : {"Grid", "spiral", ""}) EXPECT_FALSE(ArrangeAPI::mosaicLayoutRequest(e, layout, ""));
    EXPECT_FALSE(ArrangeAPI::runRequest(e, "", "") || ArrangeAPI::runRequest(e, "Ultrawide", ""));
}

TEST(SecurityAPI, APinMustHaveItsStatedLength) {
    EXPECT_EQ(SecurityAPI::parse(R"({"pinLength":4,"pin":null})"), SecurityAPI::Reply{PinLength::four});
    EXPECT_EQ(SecurityAPI::parseRevoke(R"({"revoked":2,"pinLength":6,"pin":"012345"})"),
              (SecurityAPI::RevokeReply{2, PinLength::six, "012345"}));
    for (const char* text : {R"({"pinLength":5})", R"({"pin":"1234"})", R"({"pinLength":6,"pin":"1234"})",
                             R"({"pinLength":4,"pin":1234})"}) {
        EXPECT_EQ(SecurityAPI::parse(text), std::nullopt) << text;
    }
    for (const char* text : {R"({"revoked":-1,"pinLength":4,"pin":"1234"})", R"({"revoked":1,"pinLength":4})"}) {
        EXPECT_EQ(SecurityAPI::parseRevoke(text), std::nullopt) << text;
    }
}

TEST(BackupAPI, AnEnabledBackupHasAWellFormedCode) {
    EXPECT_EQ(BackupAPI::parse(R"({"enabled":false,"code":"bad","lastBackupAt":1})"), BackupAPI::Status());
    EXPECT_EQ(BackupAPI::parse(R"({"enabled":true,"code":"29AHJ-KMNVZ","lastBackupAt":1500})").value().lastBackup(),
              1.5s);
    for (const char* text :
         {"{}", R"({"enabled":true})", R"({"enabled":true,"code":"29AHJ-KMNUZ"})", R"({"enabled":false,"code":1})"}) {
        EXPECT_EQ(BackupAPI::parse(text), std::nullopt) << text;
    }
}

TEST(LinksAPI, KeepsEightLinksAndOnlyPlausibleTimes) {
    using enum LinksAPI::Transport;
    const auto links = LinksAPI::parse(R"({"links":[{"via":"usb","rttMs":12.5},{"via":"loopback","rttMs":60000.4},
        {"via":"remote","rttMs":-1},{"via":"USB","rttMs":60000},{},{},{},{},{}]})");
    EXPECT_EQ(links, (std::vector<LinksAPI::Link>{{cable, 13}, {local}, {remote}, {wifi, 60000}, {}, {}, {}, {}}));
    for (const char* text : {"{}", R"({"links":[{"since":"now"}]})"}) EXPECT_EQ(LinksAPI::parse(text), std::nullopt);
}

} // namespace
} // namespace tolvi
