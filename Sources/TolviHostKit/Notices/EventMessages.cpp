#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Text.h"
#include "TolviHostKit/Notices/HUDFormatter.h"

namespace tolvi::HUDFormatter {
namespace {

using E = HostEvent;

/// The message of each kind of event.
struct Messages {
    const Translator& t;

    std::string who(const E::Device& device) const { return chosenName(device.kind, device.name, t); }

    std::string layout(const E::Layout& e) const {
        // The host's name for the layout that everyone starts with.
        return fill(t("hud.preset", "Layout: %@"), e.name == "Principal" ? t("hud.preset.default", "Main") : e.name);
    }

    std::string dropTitle(std::string_view kind) const {
        if (kind == "image") return t("hud.drop.image", "Photo from %@");
        return kind == "video" ? t("hud.drop.video", "Video from %@") : t("hud.drop.file", "File from %@");
    }

    HUDMessage noTerminals() const { return {"terminal", t("hud.term.stopped", "No phone is on a terminal any more")}; }

    // Devices and layouts
    HUDMessage operator()(const E::DeviceConnected& e) const {
        const char* handheld = isOneOf(e.kind, {"ipad", "tablet"}) ? "ipad" : "iphone";
        return {e.kind == "computer" ? "laptopcomputer" : handheld,
                fill(t("hud.connected", "%@ connected"), who(e)).append(separator).append(linkName(e.via, t))};
    }
    HUDMessage operator()(const E::DeviceDisconnected& e) const {
        return {"iphone.slash", fill(t("hud.disconnected", "%@ disconnected"), who(e))};
    }
    HUDMessage operator()(const E::PresetSwitched& e) const { return {"square.grid.2x2", layout(e)}; }
    HUDMessage operator()(const E::SmartProfile& e) const {
        return {"sparkles", layout(e).append(separator).append(t("hud.smartProfile", "automatic"))};
    }
    HUDMessage operator()(const E::ForceQuit& e) const {
        return {"xmark.octagon", e.app ? fill(t("hud.forceQuit", "%@ was force quit"), *e.app)
                                       : t("hud.forceQuitApp", "An app was force quit")};
    }
    HUDMessage operator()(const E::Screenshot&) const {
        return {"camera", t("hud.screenshot", "Screenshot taken from your phone")};
    }

    // Sound, microphone, camera and screen
    HUDMessage operator()(const E::ListenConsent& e) const {
        return {"headphones", fill(t("hud.listen.asking", "%@ wants to play this Mac's sound"), who(e))};
    }
    HUDMessage operator()(const E::ListenStarted& e) const { return listening(e.kind, e.via, t); }
    HUDMessage operator()(const E::ListenStopped& e) const {
        return {"speaker.wave.2", fill(t("hud.listen.stopped", "Sound is back on this Mac (no longer on the %@)"),
                                       deviceName(e.kind, t))};
    }
    HUDMessage operator()(const E::MicConsent& e) const {
        return {"mic", fill(t("hud.mic.asking", "%@ wants to be this Mac's microphone"), who(e))};
    }
    HUDMessage operator()(const E::MicStarted& e) const { return microphone(e.kind, e.name, e.via, e.muted, t); }
    HUDMessage operator()(const E::MicStopped& e) const {
        return {"mic.slash", fill(t("hud.mic.stopped", "%@ is no longer this Mac's microphone"), who(e))};
    }
    HUDMessage operator()(const E::MicDriver&) const { return {"mic", ""}; }
    HUDMessage operator()(const E::CameraConsent& e) const {
        return {"video", fill(t("hud.camera.asking", "%@ wants to be this Mac's camera"), who(e))};
    }
    HUDMessage operator()(const E::CameraStarted& e) const { return camera(e.kind, e.name, e.via, t); }
    HUDMessage operator()(const E::CameraStopped& e) const {
        return {"video.slash", fill(t("hud.camera.stopped", "%@ is no longer this Mac's camera"), who(e))};
    }
    HUDMessage operator()(const E::CameraDriver&) const { return {"video", ""}; }
    HUDMessage operator()(const E::ScreenConsent& e) const { return {"rectangle.on.rectangle", screenAsks(who(e), t)}; }
    HUDMessage operator()(const E::ScreenStarted& e) const { return sharing(e.kind, e.name, e.via, t); }
    HUDMessage operator()(const E::ScreenStopped&) const {
        return {"rectangle.on.rectangle.slash", t("hud.screen.stopped", "Screen sharing ended")};
    }

    // Files and remote pairing
    HUDMessage operator()(const E::DropReceived& e) const {
        return {dropSymbol(e.kind), fill(dropTitle(e.kind), deviceName(e.device, t)) + (e.name ? ": " + *e.name : "")};
    }
    HUDMessage operator()(const E::RemotePairConsent& e) const {
        return {"lock.shield", remotePairAsk(who(e), e.sas, t)};
    }
    HUDMessage operator()(const E::RemotePairEnded&) const { return {"lock.shield", ""}; }
    HUDMessage operator()(const E::RemotePaired& e) const {
        return {"checkmark.shield", fill(t("remote.paired", "“%@” paired remotely"), who(e))};
    }

    // Terminals and agents
    HUDMessage operator()(const E::TermStarted& e) const { return {"terminal", termOpen(who(e), t)}; }
    HUDMessage operator()(const E::TermStopped&) const { return noTerminals(); }
    HUDMessage operator()(const E::TermState& e) const {
        if (e.devices.empty()) return noTerminals();
        std::vector<std::string> names(e.devices.size());
        std::ranges::transform(e.devices, names.begin(), [this](const E::Device& device) { return who(device); });
        return {"terminal", termOpen(Text::joined(names, ", "), t)};
    }
    HUDMessage operator()(const E::TermApproval& e) const { return {"terminal", termAsks(who(e), t)}; }
    HUDMessage operator()(const E::TermApprovalEnded&) const { return {"terminal", ""}; }
    HUDMessage operator()(const E::PermissionHelp& e) const {
        return {"rectangle.dashed.badge.record", permissionAsks(who(e), t)};
    }
    HUDMessage operator()(const E::AgentScreen& e) const { return agentScreen(e.state, e.client, t); }

    // Updates
    HUDMessage operator()(const E::UpdateAvailable& e) const {
        return {"arrow.down.circle", fill(t("update.available", "A Tolvi update is available (%@)"), e.version)};
    }
    HUDMessage operator()(const E::UpdateReady& e) const {
        return {"arrow.down.circle.fill", fill(t("update.ready", "Tolvi %@ is ready to install"), e.version)};
    }
    HUDMessage operator()(const E::UpdateInstalled& e) const {
        std::string text = fill(t("update.installed", "Tolvi was updated to %@"), e.version);
        if (e.notes) text.append(separator).append(*e.notes);
        return {"checkmark.seal", text};
    }
    HUDMessage operator()(const E::UpdateInstall& e) const { return {"arrow.down.circle", e.version}; }
};

} // namespace

HUDMessage message(const HostEvent& event, const Translator& t) {
    return std::visit(Messages{t}, event.value);
}

} // namespace tolvi::HUDFormatter
