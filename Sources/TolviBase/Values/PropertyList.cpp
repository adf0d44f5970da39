#include "TolviBase/Values/PropertyList.h"

#include "TolviBase/Values/PropertyListShape.h"

#include <cstdlib>
#include <memory>

#include <plist/plist.h>

namespace tolvi::PropertyList {
namespace {

using Node = std::unique_ptr<void, decltype(&plist_free)>;
using Allocation = std::unique_ptr<void, decltype(&std::free)>;

Node read(std::string_view bytes) {
    plist_t root = nullptr;
    if (PropertyListShape::isBounded(bytes)) {
        plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    }
    return {root, plist_free};
}

std::string write(const Node& root) {
    char* text = nullptr;
    std::uint32_t size = 0;
    plist_to_xml(root.get(), &text, &size);
    const Allocation owner(text, std::free);
    return text ? std::string(text, size) : std::string();
}

template <class T>
T valueOf(plist_t node, void (*getter)(plist_t, T*)) {
    T value{};
    getter(node, &value);
    return value;
}

Json toJson(plist_t node, std::size_t depth);

Json::Object fieldsOf(plist_t dictionary, std::size_t depth) {
    const Allocation iterator(valueOf(dictionary, plist_dict_new_iter), std::free);
    Json::Object fields;
    while (true) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dictionary, iterator.get(), &key, &value);
        const Allocation owner(key, std::free);
        if (!key || !value) return fields;
        fields.insert_or_assign(key, toJson(value, depth + 1));
    }
}

Json toJson(plist_t node, std::size_t depth) {
    if (depth > Json::maxDepth) return nullptr;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: return valueOf(node, plist_get_bool_val) != 0;
    case PLIST_UINT: return static_cast<std::int64_t>(valueOf(node, plist_get_uint_val));
    case PLIST_REAL: return valueOf(node, plist_get_real_val);
    case PLIST_STRING: {
        const char* text = plist_get_string_ptr(node, nullptr);
        return text ? text : "";
    }
    case PLIST_DICT: return fieldsOf(node, depth);
    case PLIST_ARRAY: {
        Json::Array items;
        for (std::uint32_t i = 0; i < plist_array_get_size(node); ++i) {
            items.push_back(toJson(plist_array_get_item(node, i), depth + 1));
        }
        return items;
    }
    default: return nullptr;
    }
}

plist_t toNode(const Json& value) {
    if (const auto flag = value.boolean()) return plist_new_bool(*flag);
    if (const auto integer = value.integer()) return plist_new_uint(*integer);
    if (const auto real = value.number()) return plist_new_real(*real);
    if (const auto text = value.string()) return plist_new_string(text->c_str());
    if (value.array()) {
        plist_t array = plist_new_array();
        for (const Json& item : value.items()) {
            if (!item.isNull()) plist_array_append_item(array, toNode(item));
        }
        return array;
    }
    plist_t dictionary = plist_new_dict();
    if (value.fields()) {
        for (const auto& [key, field] : *value.fields()) {
            if (!field.isNull()) plist_dict_set_item(dictionary, key.c_str(), toNode(field));
        }
    }
    return dictionary;
}

} // namespace

std::optional<Json> parse(std::string_view bytes) {
    const Node root = read(bytes);
    if (!root) return std::nullopt;
    return toJson(root.get(), 0);
}

std::string xml(const Json& value) {
    return write({toNode(value), plist_free});
}

std::optional<std::string> withValue(std::string_view bytes, const std::string& key, const Json& value) {
    if (!PropertyListShape::isBounded(bytes)) return std::nullopt;
    Node root = read(bytes);
    if (plist_get_node_type(root.get()) != PLIST_DICT) root.reset(plist_new_dict());
    if (value.isNull()) {
        plist_dict_remove_item(root.get(), key.c_str());
    } else {
        plist_dict_set_item(root.get(), key.c_str(), toNode(value));
    }
    return write(root);
}

} // namespace tolvi::PropertyList
