#pragma once

#include "TolviBase/Values/Bytes.h"

#include <optional>

namespace tolvi {

struct UpdateKey {
    std::string id;
    std::string key; ///< An Ed25519 public key in Base64.
};

using UpdateKeys = std::vector<UpdateKey>;

/// The id of the first key that made this Base64 signature of exactly these bytes. Malformed keys are skipped.
std::optional<std::string> signer(ByteView data, std::string_view signature, const UpdateKeys& keys);

} // namespace tolvi
