#pragma once

#include "TolviCore/Power/PowerGuardPolicy.h"
#include "TolviCore/Power/PowerProtocol.h"
#include "TolviPowerDaemon/RecordFile.h"

#include <functional>

namespace tolvi::PowerDaemon {

using ClientId = std::uint64_t;

/// Owns the one sleep hold that the daemon can grant. It is idle, held by a client, or pending: nobody holds, but
/// sleep could not be restored yet, and each check tries again.
class Guard {
public:
    /// `now` must never step back.
    Guard(Power& power, RecordFile record, std::function<Seconds()> now);

    /// Undoes a hold that an earlier run left behind.
    void recover();

    PowerProtocol::Reply hold(ClientId client, std::int64_t floor);
    /// False when the client does not hold.
    bool heartbeat(ClientId client);
    bool holds(ClientId client) const { return holder_ == client; }
    void clientGone(ClientId client);
    /// False when it must be retried.
    bool revert(std::string_view reason);

    enum class Next { stay, exit };
    /// The periodic check.
    [[nodiscard]] Next tick();

private:
    /// The setting to go back to, while there is something to undo.
    std::optional<bool> settingBefore() const;
    PowerProtocol::Reply takeNewHold();
    bool setSleepDisabled(bool disabled);
    void forget();

    Power& power_;
    RecordFile record_;
    std::function<Seconds()> now_;

    std::optional<ClientId> holder_;
    std::optional<bool> heldPrevious_;
    int floor_ = PowerGuardPolicy::minimumBattery;
    Seconds lastBeat_{};
    Seconds idleSince_;
};

} // namespace tolvi::PowerDaemon
