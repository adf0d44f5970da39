#pragma once

#include "TolviBase/Values/Json.h"
#include "TolviHostKit/Events/HostEvent.h"
#include "TolviHostKit/Wire/WireShape.h"

/// The fields that the host writes alike in its events and its replies.
namespace tolvi::EventFields {

/// "device": {"kind", "name"}
inline WireShape::Key deviceKey() {
    return {"device", WireShape::object, {{"kind", WireShape::text}, {"name", WireShape::text}}};
}

inline std::string kind(const Json& device) {
    return device["kind"].string().value_or("phone");
}

inline std::optional<std::string> name(const Json& device) {
    return HostEvent::clean(device["name"].string(), HostEvent::nameMax);
}

inline HostEvent::Via via(const Json& record) {
    return HostEvent::viaNamed(record["via"].string());
}

inline bool flag(const Json& value) {
    return value.boolean().value_or(false);
}

} // namespace tolvi::EventFields
