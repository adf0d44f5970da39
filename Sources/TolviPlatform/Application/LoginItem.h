#pragma once

#include <optional>
#include <string>

namespace tolvi {

/// Whether the desktop starts this application when the user logs in.
class LoginItem {
public:
    enum class Status { disabled, enabled, needsApproval };

    virtual ~LoginItem() = default;

    virtual Status status() = 0;
    /// The system's description of a failure.
    virtual std::optional<std::string> set(bool enabled) = 0;
    /// Shows the user all that starts at login.
    virtual bool openSettings() = 0;
};

} // namespace tolvi
