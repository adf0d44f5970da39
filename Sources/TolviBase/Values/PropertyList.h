#pragma once

#include "TolviBase/Values/Json.h"

/// Property lists, held as `Json`. Data and dates have no JSON form and read as null; a null is not written.
namespace tolvi::PropertyList {

/// Reads the XML or the binary form. Nothing for a list too large or too deep for `PropertyListShape`.
std::optional<Json> parse(std::string_view bytes);

std::string xml(const Json& value);

/// The XML form of the dictionary in `bytes` with one key set, and all else kept, also what `Json` cannot hold.
/// Bytes that are no dictionary count as an empty one; nothing when they are too large or too deep to read, since
/// writing over them would lose what they hold.
std::optional<std::string> withValue(std::string_view bytes, const std::string& key, const Json& value);

} // namespace tolvi::PropertyList
