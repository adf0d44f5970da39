#include "TolviBase/Values/Json.h"

#include "TolviBase/Values/Collections.h"

#include <cmath>

namespace tolvi {
namespace {

template <class T, class Variant>
std::optional<T> alternative(const Variant& variant) {
    const T* value = std::get_if<T>(&variant);
    return value ? std::optional<T>(*value) : std::nullopt;
}

} // namespace

Json::Json() noexcept = default;
Json::Json(std::nullptr_t) noexcept {}
Json::Json(const char* text) : value_(std::string(text)) {}
Json::Json(std::string_view text) : value_(std::string(text)) {}
Json::Json(std::string text) : value_(std::move(text)) {}
Json::Json(Array items) : value_(std::move(items)) {}
Json::Json(Object fields) : value_(std::move(fields)) {}
Json::Json(const Json&) = default;
Json::Json(Json&&) noexcept = default;
Json& Json::operator=(const Json&) = default;
Json& Json::operator=(Json&&) noexcept = default;
Json::~Json() = default;

Json Json::object(std::initializer_list<Field> fields) {
    Object object;
    for (const Field& field : fields) {
        if (field.value) object.insert_or_assign(std::string(field.key), *field.value);
    }
    return object;
}

std::optional<bool> Json::boolean() const {
    return alternative<bool>(value_);
}

std::optional<std::int64_t> Json::integer() const {
    return alternative<std::int64_t>(value_);
}

std::optional<std::uint64_t> Json::unsignedInteger() const {
    if (const auto value = integer(); value && *value >= 0) return *value;
    return alternative<std::uint64_t>(value_);
}

std::optional<std::int64_t> Json::wholeNumber() const {
    const auto real = alternative<double>(value_);
    if (!real) return integer();
    if (std::trunc(*real) != *real || *real < -0x1p63 || *real >= 0x1p63) return std::nullopt;
    return static_cast<std::int64_t>(*real);
}

std::optional<double> Json::number() const {
    if (const auto value = integer()) return static_cast<double>(*value);
    if (const auto value = unsignedInteger()) return static_cast<double>(*value);
    return alternative<double>(value_);
}

std::optional<std::string> Json::string() const {
    return alternative<std::string>(value_);
}

std::optional<std::vector<std::string>> Json::strings() const {
    if (!array()) return std::nullopt;
    std::vector<std::string> result;
    for (const Json& item : items()) {
        auto text = item.string();
        if (!text) return std::nullopt;
        result.push_back(std::move(*text));
    }
    return result;
}

const Json::Array& Json::items() const {
    static const Array none;
    return array() ? *array() : none;
}

const Json& Json::operator[](std::string_view key) const {
    static const Json null;
    if (!fields()) return null;
    const auto found = fields()->find(key);
    return found == fields()->end() ? null : found->second;
}

bool Json::has(std::string_view key) const {
    return fields() && fields()->contains(key);
}

bool Json::hasOnlyKeys(std::initializer_list<std::string_view> allowed) const {
    return fields() && std::ranges::all_of(*fields(), [&](const auto& field) { return isOneOf(field.first, allowed); });
}

Json& Json::set(std::string key, Json value) {
    if (!fields()) value_ = Object{};
    std::get<Object>(value_).insert_or_assign(std::move(key), std::move(value));
    return *this;
}

bool Json::operator==(const Json& other) const {
    return value_ == other.value_;
}

} // namespace tolvi
