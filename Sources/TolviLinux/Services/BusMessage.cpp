#include "TolviLinux/Services/BusMessage.h"

#include "TolviBase/Values/Text.h"

#include <algorithm>

#include <fcntl.h>
#include <systemd/sd-bus.h>

namespace tolvi::BusMessage {
namespace {

/// The length of the first complete type of a signature.
std::size_t typeLength(std::string_view signature) {
    int depth = 0;
    for (std::size_t i = 0; i < signature.size(); ++i) {
        if (signature[i] == '(' || signature[i] == '{') ++depth;
        if (signature[i] == ')' || signature[i] == '}') --depth;
        if (depth == 0 && signature[i] != 'a') return i + 1;
    }
    return signature.size();
}

template <class Wire, class T>
bool appendBasic(sd_bus_message* message, char type, const std::optional<T>& value) {
    const auto wire = static_cast<Wire>(value.value_or(T{}));
    return value && sd_bus_message_append_basic(message, type, &wire) >= 0;
}

template <class Fill>
bool appendContainer(sd_bus_message* message, char type, std::string_view contents, Fill fill) {
    return sd_bus_message_open_container(message, type, std::string(contents).c_str()) >= 0 && fill() &&
           sd_bus_message_close_container(message) >= 0;
}

bool appendArray(sd_bus_message* message, std::string_view element, const Json& value) {
    if (const auto bytes = value.string(); bytes && element == "y") {
        return sd_bus_message_append_array(message, 'y', bytes->data(), bytes->size()) >= 0;
    }
    return appendContainer(message, 'a', element, [&] {
        if (!element.starts_with('{')) {
            return std::ranges::all_of(value.items(),
                                       [&](const Json& item) { return append(message, element, {item}); });
        }
        const std::string_view entry = element.substr(1, element.size() - 2);
        return value.fields() && std::ranges::all_of(*value.fields(), [&](const auto& field) {
                   return appendContainer(message, 'e', entry, [&] {
                       return append(message, entry, {field.first, field.second});
                   });
               });
    });
}

bool appendValue(sd_bus_message* message, std::string_view type, const Json& value) {
    switch (const char code = type.front()) {
    case 'b': return appendBasic<int>(message, code, value.boolean());
    case 'y': return appendBasic<std::uint8_t>(message, code, value.integer());
    case 'n':
    case 'q': return appendBasic<std::uint16_t>(message, code, value.integer());
    case 'h':
    case 'i':
    case 'u': return appendBasic<std::uint32_t>(message, code, value.integer());
    case 'x':
    case 't': return appendBasic<std::uint64_t>(message, code, value.integer());
    case 'd': return appendBasic<double>(message, code, value.number());
    case 'a': return appendArray(message, type.substr(1), value);
    case '(': {
        const std::string_view members = type.substr(1, type.size() - 2);
        return appendContainer(message, 'r', members, [&] { return append(message, members, value.items()); });
    }
    case 'v': {
        const std::string content = value["signature"].string().value_or("");
        return appendContainer(message, 'v', content, [&] { return append(message, content, {value["content"]}); });
    }
    default: {
        const auto text = value.string();
        return text && sd_bus_message_append_basic(message, code, Text::repaired(*text).c_str()) >= 0;
    }
    }
}

template <class Wire>
Wire readBasic(sd_bus_message* message, char type) {
    Wire wire{};
    sd_bus_message_read_basic(message, type, &wire);
    return wire;
}

Json readContainer(sd_bus_message* message, char type, const char* contents) {
    if (type == 'a' && std::string_view(contents) == "y") {
        const void* bytes = nullptr;
        std::size_t size = 0;
        sd_bus_message_read_array(message, 'y', &bytes, &size);
        return std::string_view(static_cast<const char*>(bytes), size);
    }
    const bool isDictionary = type == 'a' && contents[0] == '{';
    sd_bus_message_enter_container(message, type, contents);
    Json::Array items = read(message);
    sd_bus_message_exit_container(message);
    if (type == 'v') return items.empty() ? Json() : std::move(items.front());
    if (!isDictionary) return items;

    Json::Object fields;
    for (const Json& entry : items) {
        const Json::Array& pair = entry.items();
        if (pair.size() == 2)
            fields.emplace(pair[0].string().value_or(std::to_string(pair[0].integer().value_or(0))), pair[1]);
    }
    return fields;
}

Json readValue(sd_bus_message* message, char type, const char* contents) {
    switch (type) {
    case 'b': return readBasic<int>(message, type) != 0;
    case 'y': return readBasic<std::uint8_t>(message, type);
    case 'n': return readBasic<std::int16_t>(message, type);
    case 'q': return readBasic<std::uint16_t>(message, type);
    case 'i': return readBasic<std::int32_t>(message, type);
    case 'u': return readBasic<std::uint32_t>(message, type);
    case 'x': return readBasic<std::int64_t>(message, type);
    case 't': return readBasic<std::uint64_t>(message, type);
    case 'd': return readBasic<double>(message, type);
    case 'h': return fcntl(readBasic<int>(message, type), F_DUPFD_CLOEXEC, 3);
    case 'g':
    case 'o':
    case 's': {
        const char* text = readBasic<const char*>(message, type);
        return text ? text : "";
    }
    default: return readContainer(message, type, contents);
    }
}

} // namespace

Json variant(std::string_view signature, Json content) {
    return Json::object({{"signature", signature}, {"content", std::move(content)}});
}

bool append(sd_bus_message* message, std::string_view signature, const Json::Array& values) {
    for (const Json& value : values) {
        const std::size_t length = typeLength(signature);
        if (length == 0 || !appendValue(message, signature.substr(0, length), value)) return false;
        signature.remove_prefix(length);
    }
    return signature.empty();
}

Json::Array read(sd_bus_message* message) {
    Json::Array values;
    char type = 0;
    const char* contents = nullptr;
    // The bus has validated the message, so each read succeeds and moves on.
    while (sd_bus_message_peek_type(message, &type, &contents) > 0)
        values.push_back(readValue(message, type, contents));
    return values;
}

} // namespace tolvi::BusMessage
