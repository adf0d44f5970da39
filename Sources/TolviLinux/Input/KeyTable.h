#pragma once

#include "TolviPlatform/Keyboard.h"

#include <optional>

#include <xcb/xproto.h>

/// The one translation of the Mac's key codes and modifiers to X.
namespace tolvi::KeyTable {

/// The X key at the same position. Nothing for a modifier, or a key that X lacks.
std::optional<xcb_keycode_t> xKeycode(KeyCode code);

/// The X modifier mask that a modifier key stands for; 0 for Fn, which X does not see. Nothing for other keys.
std::optional<std::uint16_t> xModifier(KeyCode code);

/// The X modifier of AltGr, ISO_Level3_Shift, as the standard layouts map it.
inline constexpr std::uint16_t levelThree = XCB_MOD_MASK_5;

/// Shortcuts that use Command on a Mac use Control here, so both give Control. Option gives Alt, and AltGr with the
/// right-hand flag.
std::uint16_t xModifiers(EventFlags flags);
/// The other way, the Super key is Command.
EventFlags eventFlags(std::uint16_t xModifiers);

} // namespace tolvi::KeyTable
