#pragma once

#include "TolviBase/System/Environment.h"

namespace tolvi::PowerDaemon {

struct PowerDaemonRecord {
    bool previous = false; ///< Whether sleep was disabled already, and so must stay disabled.
    double since = 0;      ///< Seconds since 1970.
};

/// Exists from before sleep is disabled until after it is back, so that a hold outlives no crash.
class RecordFile {
public:
    explicit RecordFile(const Path& folder) : path_(folder / "power-daemon.json") {}

    /// A damaged record is no record.
    std::optional<PowerDaemonRecord> read() const;
    /// Refuses a folder that is a link, or another user's.
    [[nodiscard]] bool write(const PowerDaemonRecord& record) const;
    void remove() const;

private:
    Path path_;
};

} // namespace tolvi::PowerDaemon
