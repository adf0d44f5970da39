#pragma once

#include "TolviBase/Values/Json.h"

/// A verb's result: one line of JSON on standard output.
namespace tolvi::Output {

/// Without a line end. Throws `Json::EncodingError`.
std::string jsonLine(const Json& value);

/// Unbuffered, so the line survives any exit. A value that cannot be encoded is written as "[]".
void print(const Json& value);

} // namespace tolvi::Output
