#pragma once

#include "TolviBase/System/Files.h"

#include <cstdint>
#include <vector>

namespace tolvi {

/// What a sound stream muted, kept in the private folder from before it mutes until the output is back as it was, so
/// that no way of ending, SIGKILL included, leaves the machine muted. The stream holds the record's lock for as long
/// as it lives: a record whose lock is free was left by a stream that has gone, and whoever comes next restores it.
class ListenMuteRecord {
public:
    struct Facts {
        std::string device;
        bool was = false; ///< Muted by the user already, so it stays muted.
        std::int32_t pid = 0;

        bool operator==(const Facts&) const = default;
    };

    /// This process's record, locked. Nothing when the folder cannot be used.
    static std::optional<ListenMuteRecord> open(const Path& folder);
    /// Those left by streams that have gone, each now locked by this process.
    static std::vector<std::pair<Facts, ListenMuteRecord>> orphans(const Path& folder);

    [[nodiscard]] bool write(const Facts& facts) const;
    /// Once the output is back as it was. The lock of a living stream stays, so that nobody takes its next record for
    /// a left one.
    void remove() const;

private:
    ListenMuteRecord(Path path, FileLock lock, bool isLeft)
        : path_(std::move(path)), lock_(std::move(lock)), isLeft_(isLeft) {}

    static Path lockOf(const Path& record);

    Path path_;
    FileLock lock_;
    bool isLeft_ = false;
};

} // namespace tolvi
