#include "Support/Paths.h"
#include "TolviPanel/QuickPanel/QuickPanel.h"
#include "TolviPanel/QuickPanel/QuickPanelLayout.h"
#include "TolviPanel/SampleModels.h"
#include "TolviPanel/Texts/PanelStrings.h"

#include <QDateTime>
#include <QLocale>
#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

namespace API = QuickPanelAPI;
namespace Rows = QuickPanelRows;
using testing::ElementsAre;

TEST(Texts, ComeFromTheBundlesTableOrAreEnglish) {
    L10n::setBundle(Paths::buildFolder() / "Tolvi.app/Contents/Resources");
    EXPECT_EQ(L10n::studioShortcut(), "Ctrl+,");
    EXPECT_EQ(L10n::quit(), "Quit Tolvi");
    L10n::setBundle("/nowhere");
    EXPECT_EQ(L10n::studioShortcut(), "⌘,");
    EXPECT_EQ(L10n::variantName("azul MARINO"), "Azul Marino");
    EXPECT_EQ(L10n::variantName(""), "variant.");
}

TEST(Texts, AreFilledInOnePass) {
    EXPECT_EQ(L10n::fill("{{a}} {b} {c} {a", {{"a", "{b}"}, {"b", "{a}"}}), "{{b}} {a} {c} {a");
    EXPECT_EQ(L10n::allowNamed("%@ %s%n"), "Allow %@ %s%n");
    EXPECT_EQ(L10n::permissionsPending(1), "1 permission pending");
    EXPECT_EQ(L10n::permissionsPending(0), "0 permissions pending");
    EXPECT_EQ(L10n::mosaicPreset({"p", {"terminals", "x"}, {"Notes"}, "columns"}),
              "All terminals, The app in front, Notes · Columns");
    EXPECT_EQ(L10n::mosaicPreset({"p", {"terminals"}, {"Notes"}, "", true}), "Everything");
}

TEST(PanelRows, DescribePhones) {
    EXPECT_EQ(Rows::phone({"usb", "iphone", " \t"}),
              (Rows::Phone{"iPhone", "Cable · measuring…", false, "cable.connector", "iPhone, Cable, measuring…"}));
    EXPECT_EQ(Rows::phone({"remote", "ipad", "A", 150, "direct"}),
              (Rows::Phone{"A", "Remote · direct · 150 ms · slow", true, "globe", "A, Remote, direct, 150 ms, slow"}));
    EXPECT_EQ(Rows::phone({"remote", "", "A", 149}).detail, "Remote · relay · 149 ms");
    EXPECT_EQ(Rows::phone({"USB", "iPhone", "", 0}).label, "Phone, Wi-Fi, 0 ms");
}

TEST(PanelRows, DescribeAgents) {
    EXPECT_EQ(Rows::agents({}),
              (Rows::Agents{.text = "No agents working", .idle = true, .action = "Open developer mode in Studio"}));
    EXPECT_EQ(Rows::agents({1, 2, {{"id", "", "shop"}}}), (Rows::Agents{"1 agent working · 2 need you", "shop", true,
                                                                        false, "id", "Show the agent that needs you"}));
}

TEST(PanelRows, HintAtWhatKeepsTheComputerAwake) {
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    const auto afternoon = static_cast<double>(QDateTime({2030, 1, 1}, {15, 7, 30}).toMSecsSinceEpoch());
    const std::pair<API::KeepAwake, std::string> cases[] = {
        {{"off", true}, ""},
        {{"timer", false, afternoon}, "until 15:07"},
        {{"timer", true}, "For a while"},
        {{"always", false}, "waiting for activity"},
        {{"activity", true}, "While active"},
        {{"activity", true, 0, 2, 1}, "awake · 3 running"},
        {{"activity", true, 0, most, most}, "awake · 9223372036854775807 running"},
    };
    for (const auto& [keepAwake, hint] : cases) EXPECT_EQ(Rows::keepAwakeHint(keepAwake, QLocale::c()), hint);
    EXPECT_THAT(Rows::keepAwakeHint({"timer", true, 1e300}, QLocale::c()), testing::MatchesRegex("until ..:.."));
}

TEST(PanelRows, HintAtTheRelaysState) {
    const std::tuple<API::Remote, std::string, bool> cases[] = {
        {{true, false, "connected"}, "sign in in Studio", false},
        {{true, true, "signed-out", true}, "sign in in Studio", true},
        {{false, true, "connecting", true}, "your network only", false},
        {{true, true, "connecting", true}, "error", true},
        {{true, true, "connected", true}, "connected", false},
        {{true, true, "connecting"}, "connecting…", false},
        {{true, true, "other"}, "not connected", false},
    };
    for (const auto& [remote, hint, warn] : cases) {
        const Rows::Toggle row = Rows::toggles({.remote = remote}).at(0);
        EXPECT_EQ(std::tie(row.hint, row.warn, row.enabled), std::tie(hint, warn, remote.signedIn));
    }
}

TEST(PanelRows, GiveOneSwitchForEachSectionWithItsFlip) {
    const auto described = [](const API::Snapshot& snapshot) {
        std::vector<std::string> rows;
        for (const auto& row : Rows::toggles(snapshot)) rows.push_back(row.flipped().body().text() + row.hint);
        return rows;
    };
    EXPECT_THAT(described({.keepAwake = {{.lastMode = "timer"}}, .dnd = {{false, true}}, .mosaic = {{false, true}}}),
                ElementsAre(R"({"keepAwake":"timer"})", R"({"dnd":true}quiet hours now)", R"({"mosaic":true})"));
    EXPECT_THAT(described({.keepAwake = {{"always", true}},
                           .computerDock = {{true, true}},
                           .dnd = {{true, true}},
                           .mosaic = {{true, true, true}}}),
                ElementsAre(R"({"keepAwake":"off"}Always)", R"({"computerDock":false}hidden now)",
                            R"({"dnd":false}agent alerts paused)", R"({"mosaic":false}paused by Stage Manager)"));
}

TEST(PanelRows, KnowSwitchesAndLayoutsByTheirExactNames) {
    for (std::size_t index = 0; index < Rows::switchCount; ++index) {
        const auto id = static_cast<Rows::SwitchID>(index);
        EXPECT_EQ(Rows::switchID(Rows::rawValue(id)), id);
    }
    EXPECT_EQ(Rows::switchID("Remote"), std::nullopt);
    EXPECT_EQ(Rows::switchID("dnd "), std::nullopt);
    for (const auto& [layout, symbol] : {std::pair("grid", "square.grid.2x2"),
                                         {"rows", "rectangle.split.1x2"},
                                         {"Grid", "sidebar.left"},
                                         {"", "sidebar.left"}}) {
        EXPECT_EQ(QuickPanel::mosaicSymbol(layout), symbol) << layout;
    }
}

TEST(PanelRows, TellHowArrangingWent) {
    const std::tuple<API::ArrangeOutcome, bool, Rows::ArrangeLine> cases[] = {
        {{.code = "accessibility"}, false, {"Tolvi needs Accessibility to move windows", false, true, true}},
        {{.code = "locked"}, true, {"Unlock the computer to arrange windows", false, true}},
        {{.code = "rate-limited", .status = 429}, false, {"Already arranging…"}},
        {{.code = "other"}, false, {"Couldn't arrange the windows", false, true}},
        {{.moved = 3, .status = 0}, true, {"Couldn't arrange the windows", false, true}},
        {{3, true}, true, {"Windows back where they were"}},
        {{1, true}, false, {"1 window arranged", true}},
        {{0, true}, false, {"Everything was already in place"}},
    };
    for (const auto& [outcome, undone, line] : cases) EXPECT_EQ(Rows::arrangeLine(outcome, undone), line) << line.text;
}

TEST(PanelModel, RedactedHoldsNeitherPinNorCode) {
    QuickPanelModel model = SampleModels::firstRun();
    model.pin = "123456";
    const QuickPanelModel safe = model.redacted();
    EXPECT_EQ(safe.pin, "••••••");
    EXPECT_EQ(safe.pairing.state, QuickPanelModel::Pairing::State::concealed);
    EXPECT_TRUE(safe.pairing.qr.pixels.empty());
    EXPECT_EQ(safe.pairing.code, model.pairing.code);
    EXPECT_EQ(QuickPanelModel().redacted().pin, "••••");
}

TEST(PanelModel, TakesItsLinesFromTheHostsValues) {
    using Line = QuickPanelModel::ListenLine;
    ListenAPI::Status status{.active = {{ListenAPI::Status::State::streaming, HostEvent::Via::usb, "ipad", {}, true}}};
    EXPECT_EQ(Line::from(status), (Line{"Audio on the iPad · by cable", true}));
    status.active->state = ListenAPI::Status::State::consent;
    EXPECT_EQ(Line::from(status), std::nullopt);
    EXPECT_EQ(QuickPanelModel::remoteHintFor(PairCode::RemoteState::signedOut), QuickPanelModel::RemoteHint::off);
    EXPECT_EQ(QuickPanelModel::remoteHintFor(PairCode::RemoteState::unsupported), QuickPanelModel::RemoteHint::offline);
}

TEST(PanelLayout, FitsTheScreenThatHoldsAPoint) {
    for (const auto& [visible, limit] : {std::pair(NAN, 560), {0, 560}, {100, 240}, {607, 559}, {2000, 560}}) {
        EXPECT_EQ(QuickPanelLayout::heightLimit(visible), limit);
    }
    const Rect screens[] = {{0, 0, 100, 100}, {100, 0, 100, 100}};
    EXPECT_EQ(QuickPanelLayout::screenIndex({100, 0}, screens), 1U);
    EXPECT_EQ(QuickPanelLayout::screenIndex({200, 0}, screens), 0U);
    EXPECT_EQ(QuickPanelLayout::screenIndex({}, {}), std::nullopt);
}

} // namespace
} // namespace tolvi::test
