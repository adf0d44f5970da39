#pragma once

#include "TolviHostKit/Wire/HostRequest.h"

namespace tolvi::BackupAPI {

struct Status {
    bool enabled = false;
    std::optional<std::string> code;    ///< Present exactly when enabled.
    std::optional<double> lastBackupAt; ///< Milliseconds since 1970.

    /// Since 1970.
    std::optional<Seconds> lastBackup() const;

    bool operator==(const Status&) const = default;
};

std::optional<std::string> url(std::string_view endpoint);
std::optional<HostRequest> request(std::string_view endpoint, std::string_view ticket);
std::optional<Status> parse(std::string_view data);

} // namespace tolvi::BackupAPI
