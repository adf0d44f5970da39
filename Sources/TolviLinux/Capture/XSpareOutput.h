#pragma once

#include "TolviBase/Values/Geometry.h"
#include "TolviLinux/X11/XConnection.h"

#include <optional>

#include <xcb/randr.h>

/// The server keeps the pointer on lit outputs. So where there is an output with nothing plugged in, a virtual display
/// lights it.
namespace tolvi::XSpareOutput {

/// Nothing when there is none, or the driver refuses. `frame` is in the root window's coordinates.
std::optional<xcb_randr_output_t> light(XConnection& x, const Rect& frame, int refreshHz);
/// Also takes away the mode that `light` gave it.
void darken(XConnection& x, xcb_randr_output_t output);

} // namespace tolvi::XSpareOutput
