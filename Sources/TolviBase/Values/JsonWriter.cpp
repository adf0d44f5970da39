#include "TolviBase/Values/Json.h"
#include "TolviBase/Values/Text.h"

#include <array>
#include <charconv>
#include <cmath>

#include <fmt/core.h>

namespace tolvi {

/// The host compares some of these texts byte for byte, and no library writes both "\/" and "86400" for 86400.0.
class JsonWriter {
public:
    JsonWriter(std::string& out, Json::Slashes slashes) : out_(out), slashes_(slashes) {}

    void write(const Json& json) { std::visit(*this, json.value_); }

    void operator()(std::nullptr_t) { out_ += "null"; }
    void operator()(bool value) { out_ += value ? "true" : "false"; }
    void operator()(std::int64_t value) { out_ += std::to_string(value); }
    void operator()(std::uint64_t value) { out_ += std::to_string(value); }

    void operator()(double value) {
        if (!std::isfinite(value)) throw Json::EncodingError("a number is not finite");
        // The range in which JavaScript, too, writes no exponent.
        const bool isOrdinary = value == 0 || (std::abs(value) >= 1e-6 && std::abs(value) < 1e21);
        const auto format = isOrdinary ? std::chars_format::fixed : std::chars_format::scientific;
        std::array<char, 40> digits{};
        out_.append(digits.begin(), std::to_chars(digits.begin(), digits.end(), value, format).ptr);
    }

    void operator()(const std::string& text) {
        out_ += '"';
        for (const char c : Text::repaired(text)) character(c);
        out_ += '"';
    }

    void operator()(const Json::Array& items) {
        out_ += '[';
        for (const char* separator = ""; const Json& item : items) {
            out_ += std::exchange(separator, ",");
            write(item);
        }
        out_ += ']';
    }

    void operator()(const Json::Object& fields) {
        out_ += '{';
        for (const char* separator = ""; const auto& [key, value] : fields) {
            out_ += std::exchange(separator, ",");
            (*this)(key);
            out_ += ':';
            write(value);
        }
        out_ += '}';
    }

private:
    void character(char c) {
        switch (c) {
        case '"': out_ += "\\\""; break;
        case '\\': out_ += "\\\\"; break;
        case '\b': out_ += "\\b"; break;
        case '\f': out_ += "\\f"; break;
        case '\n': out_ += "\\n"; break;
        case '\r': out_ += "\\r"; break;
        case '\t': out_ += "\\t"; break;
        case '/': out_ += slashes_ == Json::Slashes::escaped ? "\\/" : "/"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out_ += fmt::format("\\u{:04x}", int{c});
            } else {
                out_ += c;
            }
        }
    }

    std::string& out_;
    Json::Slashes slashes_;
};

std::string Json::text(Slashes slashes) const {
    std::string out;
    JsonWriter(out, slashes).write(*this);
    return out;
}

} // namespace tolvi
