#include "TolviHostKit/Wire/WireShape.h"

#include <algorithm>

namespace tolvi {
namespace {

bool isObjectOf(const Json& value, const std::vector<WireShape::Key>& keys);

bool hasType(const Json& value, const WireShape::Key& key) {
    const auto fitsInner = [&](const Json& item) { return isObjectOf(item, key.inner); };
    switch (key.type) {
    case WireShape::boolean: return value.boolean().has_value();
    case WireShape::integer: return value.wholeNumber().has_value();
    case WireShape::number: return value.number().has_value();
    case WireShape::text: return value.string().has_value();
    case WireShape::object: return fitsInner(value);
    case WireShape::objects: return value.array() && std::ranges::all_of(value.items(), fitsInner);
    }
    return false;
}

bool isObjectOf(const Json& value, const std::vector<WireShape::Key>& keys) {
    return value.fields() && std::ranges::all_of(keys, [&](const WireShape::Key& key) {
               const Json& field = value[key.name];
               return field.isNull() || hasType(field, key);
           });
}

} // namespace

bool WireShape::fits(const Json& value) const {
    return isObjectOf(value, keys_);
}

std::optional<Json> WireShape::parse(std::string_view data) const {
    auto value = Json::parse(data);
    if (value && !fits(*value)) value.reset();
    return value;
}

} // namespace tolvi
