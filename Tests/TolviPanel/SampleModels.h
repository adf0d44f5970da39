#pragma once

#include "TolviHostKit/Pairing/QRCode.h"
#include "TolviPanel/QuickPanel/QuickPanelModel.h"

/// The panel's main states, for its tests, its pictures and its benchmark.
namespace tolvi::test::SampleModels {

inline constexpr std::string_view pairingLink =
    "tolvi://pair?h=192.168.100.123&p=8620&t=Zm9yLXRoZS10ZXN0cy1vbmx5LTAxMjM0NTY3ODlhYmM&n=Ada%27s%20desk&c=7F3A";

/// The host runs and waits for its first phone.
inline QuickPanelModel firstRun() {
    return {.status = QuickPanelModel::Status::running,
            .endpoint = "http://192.168.100.123:8620",
            .pin = "4821",
            .pairing = {QuickPanelModel::Pairing::State::ready, "Ada's desk", "7F3A", *QRCode::image(pairingLink, 8)},
            .remoteHint = QuickPanelModel::RemoteHint::ready,
            .computerName = "Ada's desk"};
}

/// As this desktop shows it: with no Dock, and so no Dock's switch.
inline QuickPanelModel everyday() {
    QuickPanelModel model = firstRun();
    model.panel = {.phones = {{"usb", "iphone", "Ada's phone", 4}},
                   .remote = {{.enabled = true, .signedIn = true, .relay = "connected"}},
                   .agents = {{.working = 2}},
                   .keepAwake = {{.mode = "activity", .holding = true, .agents = 2, .terminals = 1}},
                   .dnd = {{.on = false}},
                   .arrange = {{.running = false}}};
    return model;
}

/// Every section at once.
inline QuickPanelModel full() {
    QuickPanelModel model = everyday();
    model.missingPermissions = {
        {"input", "hand.point.up.left", L10n::accessibility(), L10n::accessibilityWhy()},
        {"screen", "rectangle.dashed.badge.record", L10n::screenRecording(), L10n::screenRecordingWhy(), true}};
    model.panel->phones = {{"usb", "iphone", "Ada's phone", 4},
                           {"remote", "android", "<b>Tom</b> & Kim", 212, "relay"},
                           {"wifi", "ipad", ""},
                           {"wifi", "phone", "Spare", 30}};
    model.panel->agents = {2, 1, {{"session-7", "builder", "storefront"}}};
    model.panel->mosaic = {.enabled = true, .presets = {{"p1", {"terminals"}, {"R&D"}, "columns"}}};
    model.listen = {"Audio on the iPhone · by cable", true};
    model.screen = {true, "Sharing with Ada's phone"};
    model.arrangeLine = QuickPanelRows::arrangeLine({.moved = 4, .canUndo = true}, false);
    return model;
}

} // namespace tolvi::test::SampleModels
