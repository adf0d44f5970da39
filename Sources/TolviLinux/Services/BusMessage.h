#pragma once

#include "TolviBase/Values/Json.h"

struct sd_bus_message;

/// D-Bus values as `Json`. Structures and arrays are arrays, dictionaries are objects, and "ay" is a string of raw
/// bytes. A variant reads as its content and is written as `variant(signature, content)`. A descriptor reads as the
/// number of a duplicate, which the reader must close.
namespace tolvi::BusMessage {

Json variant(std::string_view signature, Json content);

/// False when the values do not fit the signature.
[[nodiscard]] bool append(sd_bus_message* message, std::string_view signature, const Json::Array& values);

/// All the values that are left.
Json::Array read(sd_bus_message* message);

} // namespace tolvi::BusMessage
