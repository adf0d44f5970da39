#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// The phone names keys by their USB HID usage (page 7); the desktop takes the Mac's virtual key codes.
namespace tolvi::HIDKeys {

/// A key record whose `b` is this asks for the key that types, on the current layout, what its usage types on a US one.
inline constexpr std::int16_t byCharacter = 1;

std::optional<std::uint16_t> macKeyCode(std::uint16_t usage);
/// What the key types on a US layout without modifiers.
std::optional<std::string> usCharacter(std::uint16_t usage);
bool isModifier(std::uint16_t usage);

} // namespace tolvi::HIDKeys
