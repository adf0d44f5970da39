#include "TolviListen/Encryption/ListenCrypto.h"

#include <fmt/core.h>

namespace tolvi::ListenCrypto {

std::string transcript(std::string_view kind, const Parties& parties, std::string_view name) {
    return fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}", name, kind, parties.hostKey, parties.deviceKey, parties.clientKx,
                       parties.hostKx, parties.clientNonce, parties.hostNonce, parties.helloHash);
}

StreamCrypto::Keys keys(const Crypto::Key& secret, const Parties& parties, std::string_view name) {
    return StreamCrypto::deriveKeys(secret, transcript("keys", parties, name), name);
}

} // namespace tolvi::ListenCrypto
