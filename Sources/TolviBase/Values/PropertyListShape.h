#pragma once

#include <cstddef>
#include <string_view>

/// The outer shape of a property list, looked at before any library builds its tree. Such libraries build and free
/// trees recursively, so a deep enough list from outside would overflow the stack, and one stops the process on a key
/// that holds a NUL.
namespace tolvi::PropertyListShape {

/// No Info.plist or preference file comes near this.
inline constexpr std::size_t maxBytes = std::size_t{4} << 20;
/// Dictionaries and arrays inside one another, as deep as `Json` reads.
inline constexpr std::size_t maxDepth = 512;

/// Whether `bytes` are small enough and, in the XML or the binary form, nest no deeper than `maxDepth` and hold no
/// NUL in a text. A binary list whose containers refer outside it or in a circle is refused too.
bool isBounded(std::string_view bytes);

} // namespace tolvi::PropertyListShape
