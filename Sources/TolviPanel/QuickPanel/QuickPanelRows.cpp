#include "TolviPanel/QuickPanel/QuickPanelRows.h"

#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Text.h"
#include "TolviPanel/Texts/PanelStrings.h"

#include <QDateTime>
#include <QLocale>

namespace tolvi::QuickPanelRows {
namespace {

using Parts = std::vector<std::string>;

std::string dotted(Parts parts) {
    std::erase(parts, "");
    return Text::joined(parts, " · ");
}

std::string linkSymbol(std::string_view via) {
    if (via == "usb") return "cable.connector";
    return via == "remote" ? "globe" : "wifi";
}

std::string shortTime(double millisecondsSince1970, const QLocale& locale) {
    constexpr double endOfYear9999 = 253402300799e3;
    const auto time =
        QDateTime::fromMSecsSinceEpoch(clampedCast<qint64>(std::min(millisecondsSince1970, endOfYear9999)));
    // The short form of the C locale has seconds.
    return locale.toString(time.time(), locale.timeFormat(QLocale::ShortFormat).remove(":ss")).toStdString();
}

bool hasFailed(const QuickPanelAPI::Remote& remote) {
    return remote.enabled && remote.error && remote.relay != "connected";
}

Toggle toggle(const QuickPanelAPI::Remote& remote) {
    return {.id = SwitchID::remote,
            .label = L10n::remote(),
            .symbol = "globe",
            .on = remote.enabled,
            .enabled = remote.signedIn,
            .hint = remoteHint(remote),
            .warn = hasFailed(remote)};
}

Toggle toggle(const QuickPanelAPI::KeepAwake& keepAwake) {
    return {.id = SwitchID::keepAwake,
            .label = L10n::keepAwake(),
            .symbol = "cup.and.saucer",
            .on = keepAwake.mode != "off",
            .hint = keepAwakeHint(keepAwake, QLocale()),
            .mode = keepAwake.mode,
            .lastMode = keepAwake.lastMode};
}

Toggle toggle(const QuickPanelAPI::ComputerDock& dock) {
    return {.id = SwitchID::computerDock,
            .label = L10n::computerDock(),
            .symbol = "dock.rectangle",
            .on = dock.enabled,
            .hint = dock.hidden ? L10n::computerDockHidden() : ""};
}

Toggle toggle(const QuickPanelAPI::DoNotDisturb& dnd) {
    const std::string whileOff = dnd.quiet ? L10n::dndQuiet() : "";
    return {.id = SwitchID::dnd,
            .label = L10n::dnd(),
            .symbol = dnd.on ? "bell.slash" : "bell",
            .on = dnd.on,
            .hint = dnd.on ? L10n::dndOn() : whileOff};
}

Toggle toggle(const QuickPanelAPI::Mosaic& mosaic) {
    const std::string pause = mosaic.stage ? L10n::mosaicStage() : L10n::mosaicPaused();
    return {.id = SwitchID::mosaic,
            .label = L10n::mosaic(),
            .symbol = "square.grid.2x2",
            .on = mosaic.enabled,
            .hint = mosaic.enabled && (mosaic.stage || mosaic.paused) ? pause : ""};
}

constexpr std::string_view switchNames[] = {"remote", "keepAwake", "computerDock", "dnd", "mosaic"};
static_assert(std::size(switchNames) == switchCount);

} // namespace

std::string_view rawValue(SwitchID id) {
    return switchNames[static_cast<std::size_t>(id)];
}

std::optional<SwitchID> switchID(std::string_view rawValue) {
    const auto* found = std::ranges::find(switchNames, rawValue);
    if (found == std::end(switchNames)) return std::nullopt;
    return static_cast<SwitchID>(found - std::begin(switchNames));
}

QuickPanelAPI::Switch Toggle::flipped() const {
    using QuickPanelAPI::Switch;
    switch (id) {
    case SwitchID::remote: return Switch::remote(!on);
    case SwitchID::keepAwake: return Switch::keepAwake(on ? "off" : lastMode.value_or("activity"));
    case SwitchID::computerDock: return Switch::computerDock(!on);
    case SwitchID::dnd: return Switch::dnd(!on);
    case SwitchID::mosaic: break;
    }
    return Switch::mosaic(!on);
}

Phone phone(const QuickPanelAPI::Phone& phone) {
    const bool slow = phone.rttMs >= slowMs;
    Parts parts{L10n::via(phone.via)};
    if (phone.via == "remote") parts.push_back(L10n::path(phone.path == "direct"));
    parts.push_back(phone.rttMs ? L10n::ms(*phone.rttMs) : L10n::measuring());
    if (slow) parts.push_back(L10n::slow());
    const std::string name = Text::trimmed(phone.name).empty() ? L10n::kind(phone.kind) : phone.name;
    return {name, dotted(parts), slow, linkSymbol(phone.via), name + ", " + Text::joined(parts, ", ")};
}

Agents agents(const QuickPanelAPI::Agents& agents) {
    const std::string counts = dotted({agents.working > 0 ? L10n::agentsWorking(agents.working) : "",
                                       agents.waiting > 0 ? L10n::agentsWaiting(agents.waiting) : ""});
    Agents row{.text = counts.empty() ? L10n::agentsNone() : counts,
               .attention = agents.waiting > 0,
               .idle = agents.waiting == 0 && agents.working == 0,
               .action = L10n::agentsOpen()};
    if (agents.needsYou) {
        row.sub = dotted({agents.needsYou->tool, agents.needsYou->project});
        row.focusId = agents.needsYou->id;
        row.action = L10n::agentsFocus();
    }
    return row;
}

std::vector<Toggle> toggles(const QuickPanelAPI::Snapshot& snapshot) {
    std::vector<Toggle> rows;
    if (snapshot.remote) rows.push_back(toggle(*snapshot.remote));
    if (snapshot.keepAwake) rows.push_back(toggle(*snapshot.keepAwake));
    if (snapshot.computerDock) rows.push_back(toggle(*snapshot.computerDock));
    if (snapshot.dnd) rows.push_back(toggle(*snapshot.dnd));
    if (snapshot.mosaic) rows.push_back(toggle(*snapshot.mosaic));
    return rows;
}

std::string keepAwakeHint(const QuickPanelAPI::KeepAwake& keepAwake, const QLocale& locale) {
    if (keepAwake.mode == "off") return "";
    if (keepAwake.mode == "timer" && keepAwake.until > 0)
        return L10n::keepAwakeUntil(shortTime(keepAwake.until, locale));
    if (!keepAwake.holding) return L10n::keepAwakeWaiting();
    const std::int64_t running = saturatingAdd(keepAwake.agents, keepAwake.terminals);
    if (keepAwake.mode == "activity" && running > 0) return L10n::keepAwakeHolding(running);
    return L10n::keepAwakeMode(keepAwake.mode);
}

std::string remoteHint(const QuickPanelAPI::Remote& remote) {
    if (!remote.signedIn || remote.relay == "signed-out") return L10n::remoteSignedOut();
    if (!remote.enabled) return L10n::remoteOff();
    if (hasFailed(remote)) return L10n::remoteError();
    if (remote.relay == "connected") return L10n::remoteConnected();
    return remote.relay == "connecting" ? L10n::remoteConnecting() : L10n::remoteOffline();
}

ArrangeLine arrangeLine(const QuickPanelAPI::ArrangeOutcome& outcome, bool undone) {
    if (outcome.code == "accessibility") return {.text = L10n::arrangeAccessibility(), .warn = true, .steps = true};
    if (outcome.code == "locked") return {.text = L10n::arrangeLocked(), .warn = true};
    if (isOneOf(outcome.code.value_or(""), {"busy", "restore-busy", "rate-limited"})) return {L10n::arrangeBusy()};
    if (outcome.code || outcome.status) return {.text = L10n::arrangeFailed(), .warn = true};
    if (undone) return {L10n::arrangeUndone()};
    if (outcome.moved != 0) return {.text = L10n::arrangeDone(outcome.moved), .undo = outcome.canUndo};
    return {L10n::arrangeNone()};
}

} // namespace tolvi::QuickPanelRows
