#pragma once

#include "TolviBase/Values/Image.h"
#include "TolviLinux/Module.h"

/// Reads a PNG, SVG or XPM file, scaled to fit a square, into `icon`. False when it cannot.
TOLVI_MODULE_ENTRY bool tolviLoadIcon(const char* file, int side, tolvi::Image& icon);
