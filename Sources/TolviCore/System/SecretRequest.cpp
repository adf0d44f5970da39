#include "TolviCore/System/SecretRequest.h"

#include "TolviBase/Values/Text.h"

#include <algorithm>

namespace tolvi {

std::optional<SecretRequest> SecretRequest::parse(Arguments words) {
    constexpr std::size_t maxAccountBytes = 256;
    if (words.size() != 2) return std::nullopt;
    const std::string& account = words[1];
    if (account.empty() || account.size() > maxAccountBytes || !Text::isValid(account) ||
        std::ranges::any_of(account, Ascii::isControl)) {
        return std::nullopt;
    }
    if (words[0] == "get") return SecretRequest{Action::get, account};
    if (words[0] == "set") return SecretRequest{Action::set, account};
    if (words[0] == "delete") return SecretRequest{Action::remove, account};
    return std::nullopt;
}

} // namespace tolvi
