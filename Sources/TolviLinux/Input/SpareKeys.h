#pragma once

#include "TolviBase/System/Files.h"
#include "TolviLinux/X11/XConnection.h"

#include <csignal>
#include <mutex>
#include <span>
#include <unordered_map>

#include <xcb/xproto.h>

namespace tolvi {

/// X can only press keys, so a character that no key types is put on a key code that has no symbol. This borrows all
/// such key codes, and its end gives them back. Each change of the map makes every client reload it, so a change is
/// one request for many keys.
class SpareKeys {
public:
    explicit SpareKeys(XConnection& x);
    SpareKeys(const SpareKeys&) = delete;
    SpareKeys& operator=(const SpareKeys&) = delete;
    ~SpareKeys();

    const std::vector<xcb_keycode_t>& keycodes() const { return keycodes_; }
    /// Puts each symbol on the key code at the same index, whatever Shift and Caps Lock say; a code with no symbol, or
    /// beyond the end, keeps what it had.
    [[nodiscard]] bool assign(std::span<const xcb_keysym_t> symbols);

private:
    XConnection& x_;
    /// Another helper that read the map meanwhile would put our symbols back for good.
    std::optional<FileLock> lock_;
    sigset_t signalsBefore_{};
    xcb_keycode_t first_ = 0;
    std::vector<Bytes> records_; ///< The XKB symbol record of each key from `first_` on, as it was.
    std::vector<xcb_keycode_t> keycodes_;
    bool isChanged_ = false;
};

/// Which symbol each spare key code carried last. A toolkit reads a key's symbol when the event comes, but an app may
/// look the key code up again when it gets to the event, after the ping that the typist waits for: LibreOffice does so
/// for a symbol that it has no key of its own for, and takes the symbol that the code has by then. So a symbol goes
/// back on the code that it had before, and a code takes another symbol only when no code is free, the one that has
/// been idle longest.
class SpareKeyHistory {
public:
    struct Batch {
        std::vector<xcb_keysym_t> assigned; ///< For `SpareKeys::assign`.
        std::vector<xcb_keycode_t> strokes; ///< A key code for each symbol that fits, 0 for a symbol 0.
    };
    /// The longest front of `symbols` that fits on `keycodes` at once; a symbol 0 needs no code. Noted as used.
    Batch plan(std::span<const xcb_keysym_t> symbols, const std::vector<xcb_keycode_t>& keycodes);

private:
    struct Use {
        xcb_keysym_t symbol = 0;
        std::uint64_t batch = 0;
    };
    std::mutex mutex_;
    std::unordered_map<xcb_keycode_t, Use> uses_; ///< By key code.
    std::uint64_t batches_ = 0;
};

} // namespace tolvi
