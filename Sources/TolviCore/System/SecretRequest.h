#pragma once

#include "TolviBase/Values/Arguments.h"

#include <optional>

namespace tolvi {

/// `get|set|delete <account>`. The secret itself is never an argument.
struct SecretRequest {
    enum class Action { get, set, remove };

    Action action = Action::get;
    std::string account;

    static std::optional<SecretRequest> parse(Arguments words);
};

} // namespace tolvi
