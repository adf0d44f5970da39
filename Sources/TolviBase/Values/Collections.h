#pragma once

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace tolvi {

template <class Range, class Value>
constexpr bool contains(const Range& range, const Value& value) {
    return std::find(std::begin(range), std::end(range), value) != std::end(range);
}

constexpr bool isOneOf(std::string_view word, std::initializer_list<std::string_view> words) {
    return contains(words, word);
}

/// Joins lambdas into one visitor for `std::visit`.
template <class... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};
template <class... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

} // namespace tolvi
