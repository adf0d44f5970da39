#pragma once

#include "TolviBase/Values/Json.h"

/// Property lists, held as `Json`. Data and dates have no JSON form and read as null; a null is not written.
namespace tolvi::PropertyList {

/// Reads the XML or the binary form.
std::optional<Json> parse(std::string_view bytes);

std::string xml(const Json& value);

/// The XML form of the dictionary in `bytes` with one key set, and all else kept, also what `Json` cannot hold.
/// Bytes that are no dictionary count as an empty one.
std::string withValue(std::string_view bytes, const std::string& key, const Json& value);

} // namespace tolvi::PropertyList
