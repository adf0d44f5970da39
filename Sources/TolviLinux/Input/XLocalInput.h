#pragma once

#include "TolviBase/System/Subscription.h"
#include "TolviLinux/Input/PostLedger.h"
#include "TolviPlatform/UserSession.h"

#include <functional>

namespace tolvi {

/// The raw input events of all devices, which X gives to any client that asks for them on the root window, whoever has
/// the focus or a grab. They name the device that they came from: the input of this process comes through the XTest
/// devices, and is told from other programs' by the ledger.
class XLocalInput {
public:
    explicit XLocalInput(PostLedger& ledger) : ledger_(ledger) {}

    /// Empty without a display or without XInput 2.1.
    Subscription watch(std::function<void(const LocalInput&)> callback);

private:
    PostLedger& ledger_;
};

} // namespace tolvi
