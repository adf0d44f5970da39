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

/// Shortcuts that use Command on a Mac use Control here, so both give Control. Option gives Alt.
std::uint16_t xModifiers(EventFlags flags);
/// The other way, the Super key is Command.
EventFlags eventFlags(std::uint16_t xModifiers);

} // namespace tolvi::KeyTable
