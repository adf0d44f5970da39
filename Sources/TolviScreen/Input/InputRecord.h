#pragma once

#include "TolviPlatform/Pointer.h"
#include "TolviScreen/Protocol/ScreenPacket.h"

namespace tolvi {

enum class InputKind : std::uint8_t { pointer = 1, pen, scroll, key, hover, releaseAll, text, gesture };
enum class InputPhase : std::uint8_t { move = 0, down, up, cancel };

namespace InputButtons {
inline constexpr std::uint8_t primary = 1;
inline constexpr std::uint8_t secondary = 2;
inline constexpr std::uint8_t middle = 4;
inline constexpr std::uint8_t all = 7;
} // namespace InputButtons

namespace InputModifiers {
inline constexpr std::uint8_t shift = 1;
inline constexpr std::uint8_t control = 2;
inline constexpr std::uint8_t option = 4;
inline constexpr std::uint8_t command = 8;
inline constexpr std::uint8_t capsLock = 16;
inline constexpr std::uint8_t function = 32;
inline constexpr std::uint8_t all = 0x3F;
} // namespace InputModifiers

InputPhase wirePhase(GesturePhase phase);
GesturePhase gesturePhase(InputPhase phase);
inline bool ends(GesturePhase phase) {
    return phase == GesturePhase::ended || phase == GesturePhase::cancelled;
}

/// One touch, press, key, character or gesture of the phone, in 20 bytes. `u` and `v` run from 0 to 65535 across the
/// stream. For a scroll, `pressure` holds the scroll flags and `a`, `b` the deltas; for a key, `a` is the HID usage and
/// `b` asks for the layout's key; for text, `a` is one UTF-16 unit; for a gesture, `a` is the magnification change in
/// ten-thousandths and `b` the rotation in hundredths of a degree.
struct InputRecord {
    static constexpr std::uint16_t scrollPhased = 1;
    static constexpr std::uint16_t scrollMomentum = 2;
    static constexpr std::int16_t maxMagnification = 10000;
    static constexpr std::int16_t maxRotation = 18000;

    InputKind kind = InputKind::pointer;
    InputPhase phase = InputPhase::move;
    std::uint8_t buttons = 0;
    std::uint8_t modifiers = 0;
    std::uint16_t u = 0;
    std::uint16_t v = 0;
    std::uint16_t pressure = 0;
    std::int8_t tiltX = 0; ///< Degrees, -90 to 90.
    std::int8_t tiltY = 0;
    std::int16_t a = 0;
    std::int16_t b = 0;
    std::uint32_t timeMs = 0;

    /// Nothing when a record is out of bounds.
    static std::optional<InputRecord> decode(ByteView bytes, std::size_t offset);
    /// All records of an input payload, or nothing when any one is bad.
    static std::optional<std::vector<InputRecord>> records(ByteView payload);
    /// Nothing for no record or too many.
    static std::optional<ScreenPacket> packet(const std::vector<InputRecord>& records);

    // What a sender needs.
    static std::uint16_t unit(double fraction);
    static std::int8_t degrees(double angle);
    /// Leaves out the control characters.
    static std::vector<InputRecord> text(std::string_view text, std::uint32_t timeMs);
    static InputRecord phasedScroll(GesturePhase phase, bool momentum, std::int16_t dx, std::int16_t dy,
                                    std::uint16_t u, std::uint16_t v, std::uint8_t modifiers, std::uint32_t timeMs);
    static InputRecord gesture(GesturePhase phase, double ratio, double degrees, std::uint16_t u, std::uint16_t v,
                               std::uint8_t modifiers, std::uint32_t timeMs);

    Bytes encoded() const;

    double x() const { return u / 65535.0; }
    double y() const { return v / 65535.0; }
    double force() const { return pressure / 65535.0; }
    double magnification() const { return a / 10000.0; }
    double rotationDegrees() const { return b / 100.0; }
    bool isPhasedScroll() const { return kind == InputKind::scroll && (pressure & scrollPhased) != 0; }
    bool isMomentumScroll() const { return isPhasedScroll() && (pressure & scrollMomentum) != 0; }
    /// A gesture or phased scroll that ends and moves no further.
    bool isGestureEnd() const;

    bool operator==(const InputRecord&) const = default;
};

/// Whether a UTF-16 unit may be typed: not a C0 or C1 control, nor DEL.
bool isTypable(std::uint16_t unit);

/// Puts the halves of a character outside the Basic Multilingual Plane back together.
class TextJoiner {
public:
    /// The text that this unit completes, often none.
    std::string push(std::uint16_t unit);
    void reset() { high_.reset(); }

private:
    std::optional<std::uint16_t> high_;
};

/// Which gestures the injector can give the desktop.
struct InputGestures {
    bool magnify = false;
    bool rotate = false;
    bool phases = false;
    bool middle = false;

    static InputGestures fromJson(const Json& value);
    Json json() const;

    bool operator==(const InputGestures&) const = default;
};

} // namespace tolvi
