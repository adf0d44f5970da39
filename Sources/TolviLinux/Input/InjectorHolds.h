#pragma once

#include "TolviBase/System/FileDescriptor.h"
#include "TolviBase/System/Files.h"

#include <bitset>
#include <string>

namespace tolvi {

/// The keys and buttons that one process holds down through XTest, kept in the private folder for as long as it holds
/// any, so that a process that was killed does not leave them down for good, and one that lives keeps them.
///
/// The server only knows that the XTest devices hold a key, not for whom. So each injecting process writes its own
/// record and holds its lock while it lives: a record whose lock can be taken was left by a process that has gone, and
/// the next one to inject lets go of what that record names, unless a live record names it too.
class InjectorHolds {
public:
    struct Held {
        std::bitset<256> keys;    ///< X key codes.
        std::bitset<256> buttons; ///< X button numbers.

        bool any() const { return keys.any() || buttons.any(); }
        Held& operator|=(const Held& other) {
            keys |= other.keys;
            buttons |= other.buttons;
            return *this;
        }
        bool operator==(const Held&) const = default;
    };

    /// For the X server that `display` names; a record is only ever compared with those of the same server.
    explicit InjectorHolds(std::string display) : display_(std::move(display)) {}

    /// Keeps the record up to date: the first press makes it, and it goes once nothing is held. False when it cannot be
    /// written, and then nobody else will let go of these.
    bool write(const Held& held);
    /// What the record names now outlives this process: the record goes, and nobody lets go of those as left over.
    void giveAway();

    /// A live process may press a key that a record of one that has gone names too, between the reading of the records
    /// and the letting go of what they name. So a process that presses holds this shared, from before its presses are
    /// on record until the server has them, and the one that lets go holds it alone from before it reads. Nothing when
    /// it cannot be had within a bound, as while another's X server stalls.
    static std::optional<FileLock> lock(FileLock::Mode mode);

    /// What the processes that have gone left held on this server and no live one holds; their records are taken
    /// away. The records of other servers are left alone. For the holder of the lock alone.
    Held leftOver();

private:
    std::string text(const Held& held) const;
    std::optional<Held> parse(std::string_view text) const;

    std::string display_;
    FileDescriptor file_; ///< This process's record, locked while it lives.
    Path path_;
    Held written_;
};

} // namespace tolvi
