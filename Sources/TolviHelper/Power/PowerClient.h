#pragma once

#include "TolviCore/Power/PowerProtocol.h"
#include "TolviPlatform/PowerService.h"

namespace tolvi {

/// A connection to the power daemon, made when needed. The daemon ends a hold when it closes.
class PowerClient {
public:
    explicit PowerClient(PowerService& service) : service_(service) {}

    /// Refused with the reason "unavailable" when the daemon does not answer.
    PowerProtocol::Reply call(const PowerProtocol::Call& request);

private:
    std::optional<PowerProtocol::Reply> exchange(const PowerProtocol::Call& request);

    PowerService& service_;
    FileDescriptor socket_;
};

} // namespace tolvi
