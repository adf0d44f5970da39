#include "TolviRelease/UpdateKeys.h"

#include "TolviBase/Values/Crypto.h"
#include "TolviBase/Values/Encoding.h"
#include "TolviBase/Values/Text.h"

namespace tolvi {

std::optional<std::string> signer(ByteView data, std::string_view signature, const UpdateKeys& keys) {
    const Bytes signatureBytes = Base64::decode(Text::trimmed(signature)).value_or(Bytes{});
    for (const UpdateKey& key : keys) {
        if (Crypto::ed25519Verify(Base64::decode(key.key).value_or(Bytes{}), signatureBytes, data)) return key.id;
    }
    return std::nullopt;
}

} // namespace tolvi
