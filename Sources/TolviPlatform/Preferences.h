#pragma once

#include "TolviBase/System/Environment.h"
#include "TolviBase/Values/Json.h"

namespace tolvi {

/// The user's settings, a dictionary for each domain such as "com.apple.dock".
class Preferences {
public:
    virtual ~Preferences() = default;

    /// As stored now; empty when there is none or it cannot be read.
    virtual Json read(std::string_view domain) = 0;
    /// Stores one value and keeps the others. Null removes it.
    [[nodiscard]] virtual bool write(std::string_view domain, const std::string& key, const Json& value) = 0;

    virtual Path downloadsFolder() = 0;
};

} // namespace tolvi
