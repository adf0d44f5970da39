#pragma once

#include "TolviBase/Values/Bytes.h"

#include <optional>

namespace tolvi::Hex {

/// Lower case.
std::string encode(ByteView bytes);
/// Either case; anything but pairs of digits gives nothing.
std::optional<Bytes> decode(std::string_view text);

} // namespace tolvi::Hex

namespace tolvi::Base64 {

enum class Form { standard, urlUnpadded };

std::string encode(ByteView bytes, Form form = Form::standard);
/// Strict: white space, wrong padding and stray bits give nothing.
std::optional<Bytes> decode(std::string_view text, Form form = Form::standard);

} // namespace tolvi::Base64
