#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace tolvi {

/// A key's position, in the Mac's virtual key codes, which are what the phones send.
using KeyCode = std::uint16_t;

/// The modifiers in effect for an event, as `EventFlag` bits.
using EventFlags = std::uint64_t;

namespace EventFlag {
inline constexpr EventFlags shift = 0x20000;
inline constexpr EventFlags control = 0x40000;
inline constexpr EventFlags option = 0x80000;
inline constexpr EventFlags command = 0x100000;
inline constexpr EventFlags numericPad = 0x200000;
/// With `option`: the right-hand Option key, which on many layouts is the one that reaches a key's third level.
inline constexpr EventFlags rightOption = 0x40;
inline constexpr EventFlags function = 0x800000;
} // namespace EventFlag

/// What the keys type on one layout. A dead key, and a key that types nothing, have the empty text.
struct KeyboardLayout {
    static constexpr KeyCode keyCount = 128;

    struct Key {
        std::string plain;
        std::string shifted;
        std::string option; ///< The level that Option reaches, AltGr on many layouts.
        std::string optionShifted;
    };
    std::array<Key, keyCount> keys;
};

/// One press or release of a key, under exactly the modifiers of `flags`.
struct KeyEvent {
    KeyCode code = 0;
    bool down = false;
    EventFlags flags = 0;
};

/// The desktop's keyboard. Any thread may call it.
class Keyboard {
public:
    virtual ~Keyboard() = default;

    /// Whether this process may inject input, by keyboard or pointer: the Accessibility permission.
    virtual bool isTrusted() = 0;
    /// What is missing while it may not, in the words of this desktop, as a refusal says it.
    virtual std::string_view untrustedReason() = 0;

    /// The user's current layout; all empty when it cannot be read.
    virtual KeyboardLayout layout() = 0;

    /// Posts the events in order, with no other input between them. A key stays down after this process has ended.
    /// False when they did not all reach the desktop; none after the first that could not be posted is posted.
    [[nodiscard]] virtual bool post(std::span<const KeyEvent> events) = 0;
    [[nodiscard]] bool post(KeyCode code, bool down, EventFlags flags) {
        const KeyEvent event{code, down, flags};
        return post({&event, 1});
    }
    /// Types a short text whatever the layout, under no modifiers.
    [[nodiscard]] virtual bool type(std::string_view text) = 0;

    /// Lets go of the keys and buttons that injecting processes which have gone left down, and of nothing that a live
    /// one holds or the user holds. A process that was killed leaves what it held down; the next one to inject starts
    /// with this.
    [[nodiscard]] virtual bool releaseLeftOver() = 0;
    /// For a process that is ending; any thread may call these. Text being typed stops before its next chunk, and a
    /// wait for its app ends; no more text is typed.
    virtual void cutTyping() = 0;
    /// Lets go of every key and button that this process holds, and posts nothing more.
    virtual void endInput() = 0;
    /// What this process holds stays down after it has ended, for another process to release, as a key-down for the
    /// host does: nobody takes it for left over.
    virtual void leaveHeld() = 0;

    // These two count every keyboard, real or not.
    virtual bool isDown(KeyCode code) = 0;
    virtual EventFlags modifiers() = 0;
};

} // namespace tolvi
