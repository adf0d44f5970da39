#pragma once

#include "TolviBase/Values/Image.h"

#include <optional>

namespace tolvi::QRCode {

/// Black on white at correction level M, `scale` pixels to a module, with a white border of one module. Nothing for a
/// text that is too long, or for a scale below 1.
std::optional<Image> image(std::string_view text, int scale);

} // namespace tolvi::QRCode
