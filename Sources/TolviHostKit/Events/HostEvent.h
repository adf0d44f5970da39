#pragma once

#include "TolviHostKit/Events/DropNotice.h"

#include <variant>
#include <vector>

namespace tolvi {

/// One event of the host's stream. The host relays what phones say, so every text here has been tested or cleaned.
///
///     if (const auto* started = event.as<HostEvent::MicStarted>()) showPill(started->name, started->muted);
struct HostEvent {
    enum class Via { usb, wifi, remote };
    enum class MicDriverAction { install, uninstall };
    enum class AgentState { working, paused, waiting, off };

    /// The longest name of a device, in characters.
    static constexpr std::size_t nameMax = 40;

    // What several kinds of event share. A kind that adds a field declares its own equality.

    struct Device {
        std::string kind; ///< As the host sent it.
        std::optional<std::string> name;
        bool operator==(const Device&) const = default;
    };
    struct LinkedDevice : Device {
        Via via = Via::wifi;
        bool operator==(const LinkedDevice&) const = default;
    };
    struct Consent : LinkedDevice {
        std::string id;
        bool operator==(const Consent&) const = default;
    };
    struct CaptureConsent : Consent {
        bool phone = false; ///< The host can remember the answer.
        bool operator==(const CaptureConsent&) const = default;
    };
    struct SoundStart : LinkedDevice {
        bool muted = false;
        bool operator==(const SoundStart&) const = default;
    };
    struct Stop : LinkedDevice {
        std::optional<std::string> reason;
        bool operator==(const Stop&) const = default;
    };
    struct Layout {
        std::string name;
        bool operator==(const Layout&) const = default;
    };
    struct Driver {
        MicDriverAction action = MicDriverAction::install;
        bool operator==(const Driver&) const = default;
    };
    struct Update {
        std::string version;
        bool operator==(const Update&) const = default;
    };
    struct TermAsk {
        std::string id;
        std::string code;
        bool shell = false;
        bool operator==(const TermAsk&) const = default;
    };
    using TermDevice = LinkedDevice;

    // The kinds of event.

    struct DeviceConnected : LinkedDevice {};
    struct DeviceDisconnected : LinkedDevice {};
    struct PresetSwitched : Layout {};
    struct SmartProfile : Layout {};
    struct ForceQuit {
        std::optional<std::string> app;
        bool operator==(const ForceQuit&) const = default;
    };
    struct ListenConsent : Consent {};
    struct ListenStarted : SoundStart {};
    struct ListenStopped : Stop {};
    struct MicConsent : CaptureConsent {};
    struct MicStarted : SoundStart {};
    struct MicStopped : Stop {};
    struct MicDriver : Driver {};
    struct CameraConsent : CaptureConsent {};
    struct CameraStarted : LinkedDevice {};
    struct CameraStopped : Stop {};
    struct CameraDriver : Driver {};
    struct ScreenStarted : LinkedDevice {};
    struct ScreenStopped : Stop {};
    struct ScreenConsent : Consent {};
    struct DropReceived : DropNotice {};
    struct RemotePairConsent : Device {
        std::string id;
        std::string sas;
        bool operator==(const RemotePairConsent&) const = default;
    };
    struct RemotePairEnded {
        std::string id;
        std::optional<std::string> reason;
        bool operator==(const RemotePairEnded&) const = default;
    };
    struct RemotePaired : Device {};
    struct TermStarted : LinkedDevice {};
    struct TermStopped : LinkedDevice {
        std::int64_t remaining = 0;
        bool operator==(const TermStopped&) const = default;
    };
    struct TermState {
        std::vector<TermDevice> devices;
        bool operator==(const TermState&) const = default;
    };
    struct TermApproval : Device {
        std::optional<TermAsk> request;
        bool operator==(const TermApproval&) const = default;
    };
    struct TermApprovalEnded {
        std::string id;
        bool operator==(const TermApprovalEnded&) const = default;
    };
    struct PermissionHelp : Device {
        std::string permission;
        bool operator==(const PermissionHelp&) const = default;
    };
    struct AgentScreen {
        AgentState state = AgentState::off;
        std::optional<std::string> client;
        bool operator==(const AgentScreen&) const = default;
    };
    struct UpdateAvailable : Update {};
    struct UpdateReady : Update {};
    struct UpdateInstalled : Update {
        std::optional<std::string> notes;
        bool operator==(const UpdateInstalled&) const = default;
    };
    struct UpdateInstall : Update {
        bool unattended = true;
        bool operator==(const UpdateInstall&) const = default;
    };
    struct Screenshot {
        bool operator==(const Screenshot&) const = default;
    };

    // The first alternative can have no member initializers, which are unknown until this class is complete.
    std::variant<Screenshot, DeviceConnected, DeviceDisconnected, PresetSwitched, SmartProfile, ForceQuit,
                 ListenConsent, ListenStarted, ListenStopped, MicConsent, MicStarted, MicStopped, MicDriver,
                 CameraConsent, CameraStarted, CameraStopped, CameraDriver, ScreenStarted, ScreenStopped, ScreenConsent,
                 DropReceived, RemotePairConsent, RemotePairEnded, RemotePaired, TermStarted, TermStopped, TermState,
                 TermApproval, TermApprovalEnded, PermissionHelp, AgentScreen, UpdateAvailable, UpdateReady,
                 UpdateInstalled, UpdateInstall>
        value;

    template <class Kind>
    const Kind* as() const {
        return std::get_if<Kind>(&value);
    }
    template <class... Kinds>
    bool is() const {
        return (std::holds_alternative<Kinds>(value) || ...);
    }

    /// Never shown as a notice.
    bool isSilent() const;

    /// Nothing for an unknown type, a key of the wrong JSON type, or a required value that fails its test.
    static std::optional<HostEvent> parse(std::string_view text);

    /// A peer's text on one line, with nothing invisible and at most `max` characters. Nothing when nothing is left.
    static std::optional<std::string> clean(std::optional<std::string_view> text, std::size_t max);
    /// Whatever is neither "usb" nor "remote" counts as Wi-Fi.
    static Via viaNamed(std::optional<std::string_view> text);

    bool operator==(const HostEvent&) const = default;
};

} // namespace tolvi
