#pragma once

#include "TolviBase/System/Files.h"
#include "TolviLinux/X11/XConnection.h"

#include <csignal>
#include <span>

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
    /// Puts each symbol on the key code at the same index, whatever Shift and Caps Lock say.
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

} // namespace tolvi
