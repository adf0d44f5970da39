#pragma once

#include "TolviHostKit/API/QuickPanelAPI.h"

class QLocale;

/// The host's snapshot, put into words. The panel's cards lay these records out and format nothing themselves.
namespace tolvi::QuickPanelRows {

inline constexpr int slowMs = 150;
inline constexpr std::size_t maxPhones = 3;

struct Phone {
    std::string name;
    std::string detail;
    bool slow = false;
    std::string symbol;
    std::string label; ///< The whole row, for a screen reader.

    bool operator==(const Phone&) const = default;
};

struct Agents {
    std::string text;
    std::string sub;
    bool attention = false;
    bool idle = false;
    std::optional<std::string> focusId;
    std::string action; ///< What a click does.

    bool operator==(const Agents&) const = default;
};

struct ArrangeLine {
    std::string text;
    bool undo = false;
    bool warn = false;
    bool steps = false; ///< Offers to show how Accessibility is granted.

    bool operator==(const ArrangeLine&) const = default;
};

/// In the order of the rows.
enum class SwitchID { remote, keepAwake, computerDock, dnd, mosaic };
inline constexpr std::size_t switchCount = 5;
/// "remote", "keepAwake", "computerDock", "dnd" and "mosaic", exactly.
std::string_view rawValue(SwitchID id);
std::optional<SwitchID> switchID(std::string_view rawValue);

struct Toggle {
    SwitchID id = SwitchID::remote;
    std::string label;
    std::string symbol;
    bool on = false;
    bool enabled = true;
    std::string hint;
    bool warn = false;
    // Of the keep-awake row alone.
    std::optional<std::string> mode;
    std::optional<std::string> lastMode;

    /// The change to send when the user flips it.
    QuickPanelAPI::Switch flipped() const;

    bool operator==(const Toggle&) const = default;
};

Phone phone(const QuickPanelAPI::Phone& phone);
Agents agents(const QuickPanelAPI::Agents& agents);
/// One for each section that the snapshot has.
std::vector<Toggle> toggles(const QuickPanelAPI::Snapshot& snapshot);
std::string keepAwakeHint(const QuickPanelAPI::KeepAwake& keepAwake, const QLocale& locale);
std::string remoteHint(const QuickPanelAPI::Remote& remote);
ArrangeLine arrangeLine(const QuickPanelAPI::ArrangeOutcome& outcome, bool undone);

} // namespace tolvi::QuickPanelRows
