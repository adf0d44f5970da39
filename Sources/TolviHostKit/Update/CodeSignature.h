#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tolvi {

struct CodeSignature {
    std::optional<std::string> identifier;
    std::optional<std::string> team;
    std::vector<std::string> authorities; ///< The signer first.
    bool adhoc = false;

    bool operator==(const CodeSignature&) const = default;

    /// From lines such as "Identifier=io.tolvi.host".
    static CodeSignature parse(std::string_view report);

    /// Whether it is a release signature of its team; the system says how the name of such a signer begins.
    bool isDeveloperID(std::string_view releaseAuthority) const;
};

} // namespace tolvi
