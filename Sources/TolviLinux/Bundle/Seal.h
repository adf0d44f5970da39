#pragma once

#include "TolviBase/System/Environment.h"
#include "TolviBase/Values/Crypto.h"
#include "TolviRelease/UpdateKeys.h"

namespace tolvi {

/// What stands for a code signature: an Ed25519 signature over a bundle's identifier, its team, and every path in it
/// with its type, mode and content. It lies in Contents/Seal.
struct Seal {
    static constexpr std::string_view authority = "Tolvi release seal: ";

    std::string identifier;
    std::string team;
    std::string keyID;

    [[nodiscard]] static bool write(const Path& bundle, const std::string& identifier, const std::string& team,
                                    const Crypto::Key& seed);
    /// Nothing unless a trusted key signed exactly this tree.
    static std::optional<Seal> verify(const Path& bundle, const UpdateKeys& trusted);
};

} // namespace tolvi
