#pragma once

#include "TolviBase/Values/Json.h"

namespace tolvi {

/// The JSON types that the keys of an object must have when present. Null counts as absent, other keys are ignored,
/// and Booleans and numbers never stand in for each other.
class WireShape {
public:
    enum Type { boolean, integer, number, text, object, objects };

    struct Key {
        std::string_view name;
        Type type;
        std::vector<Key> inner; ///< Of an `object`, or of each of the `objects` in an array.
    };

    WireShape(std::initializer_list<Key> keys) : keys_(keys) {}

    bool fits(const Json& value) const;
    /// Nothing unless the text is an object that fits.
    std::optional<Json> parse(std::string_view data) const;

private:
    std::vector<Key> keys_;
};

} // namespace tolvi
