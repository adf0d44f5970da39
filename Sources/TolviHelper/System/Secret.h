#pragma once

#include "TolviCore/System/SecretRequest.h"
#include "TolviPlatform/SecretStore.h"

namespace tolvi::Secret {

/// The secret comes on standard input and leaves on standard output, byte for byte.
void run(SecretStore& store, const SecretRequest& request);

} // namespace tolvi::Secret
