#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tolvi {

/// A JSON value. Booleans, integers and floating-point numbers stay apart, so that each reader decides whether 2.0
/// counts as 2.
///
///     Json reply = Json::object({{"pid", pid}, {"title", optionalTitle}, {"rows", records}});
///     std::optional<std::int64_t> id = request["id"].integer();
///
/// A record becomes JSON by having a `Json toJson() const`.
class Json {
public:
    using Array = std::vector<Json>;
    using Object = std::map<std::string, Json, std::less<>>;
    struct Field;

    enum class Slashes { escaped, plain };

    struct EncodingError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    static constexpr std::size_t maxDepth = 512;

    Json() noexcept;
    Json(std::nullptr_t) noexcept;
    Json(const char* text);
    Json(std::string_view text);
    Json(std::string text);
    Json(Array items);
    Json(Object fields);
    template <std::same_as<bool> T>
    Json(T value) : value_(value) {}
    template <std::floating_point T>
    Json(T value) : value_(static_cast<double>(value)) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) Json(T value) {
        if (std::in_range<std::int64_t>(value)) {
            value_ = static_cast<std::int64_t>(value);
        } else {
            value_ = static_cast<std::uint64_t>(value);
        }
    }
    template <class Record, class = decltype(&Record::toJson)>
    Json(const Record& record) : Json(record.toJson()) {}
    template <class T>
    Json(const std::vector<T>& items) : Json(Array(items.begin(), items.end())) {}

    Json(const Json&);
    Json(Json&&) noexcept;
    Json& operator=(const Json&);
    Json& operator=(Json&&) noexcept;
    ~Json();

    /// A field whose value is an empty optional is left out.
    static Json object(std::initializer_list<Field> fields = {});

    /// Nothing for text that is not exactly one JSON value in UTF-8, or that nests deeper than `maxDepth`.
    static std::optional<Json> parse(std::string_view text);
    /// Nothing as well when the value is not an object.
    static std::optional<Json> parseObject(std::string_view text);

    /// Compact, keys sorted, invalid UTF-8 repaired. Throws `EncodingError` for a number that is not finite.
    std::string text(Slashes slashes = Slashes::escaped) const;

    // Each reader gives nothing for a value of another type.
    bool isNull() const { return std::holds_alternative<std::nullptr_t>(value_); }
    std::optional<bool> boolean() const;
    /// Written as an integer: 2, not 2.0.
    std::optional<std::int64_t> integer() const;
    std::optional<std::uint64_t> unsignedInteger() const;
    /// Any number without a fraction: 2 and 2.0.
    std::optional<std::int64_t> wholeNumber() const;
    std::optional<double> number() const;
    std::optional<std::string> string() const;
    /// An array of nothing but strings.
    std::optional<std::vector<std::string>> strings() const;
    const Array* array() const { return std::get_if<Array>(&value_); }
    const Object* fields() const { return std::get_if<Object>(&value_); }
    /// An array's elements; none for any other value.
    const Array& items() const;

    /// Null when the key is absent or this is no object, so that lookups chain.
    const Json& operator[](std::string_view key) const;
    /// True also for a key whose value is null.
    bool has(std::string_view key) const;
    bool hasOnlyKeys(std::initializer_list<std::string_view> allowed) const;

    /// Any other value becomes an empty object first.
    Json& set(std::string key, Json value);

    /// Numbers of different kinds differ: 2 is not 2.0.
    bool operator==(const Json& other) const;

private:
    friend class JsonWriter;

    // The unsigned alternative holds only what the signed one cannot.
    std::variant<std::nullptr_t, bool, std::int64_t, std::uint64_t, double, std::string, Array, Object> value_;
};

struct Json::Field {
    template <class T>
    Field(std::string_view name, T&& content) : key(name), value(Json(std::forward<T>(content))) {}
    template <class T>
    Field(std::string_view name, std::optional<T> content) : key(name) {
        if (content) value.emplace(std::move(*content));
    }

    std::string_view key;
    std::optional<Json> value;
};

} // namespace tolvi
