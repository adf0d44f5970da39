#pragma once

#include "TolviBase/Values/Image.h"
#include "TolviHostKit/Pairing/PairCode.h"
#include "TolviHostKit/Sharing/ListenAPI.h"
#include "TolviMascot/Face/TolviFaceColors.h"
#include "TolviPanel/QuickPanel/QuickPanelRows.h"
#include "TolviPanel/Texts/L10n.h"

namespace tolvi {

/// All that the quick panel shows. Its owner builds a new one whenever a source changes.
struct QuickPanelModel {
    enum class Status { restarting, starting, running, stopped, unavailable };

    struct Pairing {
        /// `noNetwork` has a code but no link to encode; `concealed` withholds the picture of a `ready` one, or has a
        /// link too long for a picture.
        enum class State { ready, noNetwork, concealed, loading, failed };

        State state = State::loading;
        std::string name;
        std::string code;
        Image qr; ///< Of `ready` alone.

        bool hasCode() const { return state != State::loading && state != State::failed; }
    };

    enum class RemoteHint { off, offline, ready };

    struct Permission {
        std::string id;
        std::string icon;
        std::string title;
        std::string why;
        bool relaunch = false; ///< Granted, and in effect after a restart.
        std::function<void()> request;
        bool hasButton = true; ///< False for what only the user can do.
    };

    struct ListenLine {
        std::string text;
        bool macMuted = false;

        /// Nothing unless sound is playing on a phone.
        static std::optional<ListenLine> from(const std::optional<ListenAPI::Status>& status,
                                              const Translator& t = L10n::t);

        bool operator==(const ListenLine&) const = default;
    };

    struct ScreenLine {
        bool sharing = false;
        std::string text;

        bool operator==(const ScreenLine&) const = default;
    };

    Status status = Status::stopped;
    int restartingIn = 0; ///< Seconds, while `restarting`.
    std::string lastError;
    std::string endpoint;
    std::string pin;
    Pairing pairing;
    std::optional<RemoteHint> remoteHint;
    std::string computerName;
    std::optional<QuickPanelAPI::Snapshot> panel;
    std::vector<Permission> missingPermissions;
    std::string loginError;
    TolviFaceColors face = TolviFaceColors::standard();
    MascotMouth mouth = MascotMouth::color;
    std::optional<ListenLine> listen;
    std::optional<ScreenLine> screen;
    bool isRedacted = false;
    std::optional<QuickPanelRows::ArrangeLine> arrangeLine;
    bool arranging = false; ///< A request of ours is in flight.

    static std::optional<RemoteHint> remoteHintFor(std::optional<PairCode::RemoteState> state);

    std::span<const QuickPanelAPI::Phone> phones() const;
    /// The endpoint without its scheme.
    std::string shortAddress() const;
    /// A copy that is safe to capture: bullets for the PIN, and no QR code.
    QuickPanelModel redacted() const;
};

} // namespace tolvi
