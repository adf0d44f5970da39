#include "TolviBase/Values/Json.h"

#include <nlohmann/json.hpp>

namespace tolvi {
namespace {

/// Builds a `Json` from the parser's events, with no recursion.
class JsonBuilder final : public nlohmann::json::json_sax_t {
public:
    Json takeResult() { return std::move(result_); }

    bool null() override { return add(nullptr); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(std::int64_t value) override { return add(value); }
    bool number_unsigned(std::uint64_t value) override { return add(value); }
    bool number_float(double value, const std::string&) override { return add(value); }
    bool string(std::string& value) override { return add(std::move(value)); }
    bool binary(binary_t&) override { return false; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override { return false; }

    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(std::string& name) override {
        open_.back().key = std::move(name);
        return true;
    }

private:
    struct Container {
        bool isObject = false;
        std::string key;
        Json::Object fields;
        Json::Array items;
    };

    bool add(Json value) {
        if (open_.empty()) {
            result_ = std::move(value);
        } else if (Container& parent = open_.back(); parent.isObject) {
            parent.fields.insert_or_assign(std::move(parent.key), std::move(value));
        } else {
            parent.items.push_back(std::move(value));
        }
        return true;
    }

    bool open(bool isObject) {
        open_.push_back({isObject});
        return open_.size() <= Json::maxDepth;
    }

    bool close() {
        Container done = std::move(open_.back());
        open_.pop_back();
        return add(done.isObject ? Json(std::move(done.fields)) : Json(std::move(done.items)));
    }

    std::vector<Container> open_;
    Json result_;
};

} // namespace

std::optional<Json> Json::parse(std::string_view text) {
    // The parser takes a raw NUL for the end of the text and would accept whatever follows it.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    JsonBuilder builder;
    if (!nlohmann::json::sax_parse(text, &builder)) return std::nullopt;
    return builder.takeResult();
}

std::optional<Json> Json::parseObject(std::string_view text) {
    auto value = parse(text);
    if (value && !value->fields()) value.reset();
    return value;
}

} // namespace tolvi
