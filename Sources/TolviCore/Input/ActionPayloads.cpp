#include "TolviCore/Input/ActionPayloads.h"

#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Json.h"
#include "TolviBase/Values/Text.h"
#include "TolviBase/Values/Url.h"

namespace tolvi {
namespace {

/// Null unless the text is short enough, and an object with no other keys.
Json payload(std::string_view json, std::size_t maxBytes, std::initializer_list<std::string_view> keys) {
    if (json.size() > maxBytes) return nullptr;
    Json value = Json::parse(json).value_or(nullptr);
    return value.hasOnlyKeys(keys) ? std::move(value) : nullptr;
}

bool isTypable(char c) {
    return !Ascii::isControl(c) || c == '\t' || c == '\n' || c == '\r';
}

std::string withAsciiOnly(std::string_view text) {
    std::string result;
    for (const char& c : text)
        result += static_cast<unsigned char>(c) < 0x80 ? std::string{c} : Url::percentEncoded({&c, 1});
    return result;
}

} // namespace

std::optional<TypeTextRequest> TypeTextRequest::parse(std::string_view json) {
    const Json fields = payload(json, 8192, {"text", "enter"});
    const std::string text = fields["text"].string().value_or("");
    if (text.empty() || Text::utf16Length(text) > maxLength || !std::ranges::all_of(text, isTypable))
        return std::nullopt;
    const std::optional<bool> enter = fields.has("enter") ? fields["enter"].boolean() : false;
    if (!enter) return std::nullopt;
    return TypeTextRequest{text, *enter};
}

std::optional<MouseClickRequest> MouseClickRequest::parse(std::string_view json) {
    const Json fields = payload(json, 256, {"button", "count"});
    if (fields.has("count") && fields["count"] != 1 && fields["count"] != 2) return std::nullopt;
    const int count = fields["count"] == 2 ? 2 : 1;
    if (fields["button"] == "left") return MouseClickRequest{MouseButton::left, count};
    if (fields["button"] == "right") return MouseClickRequest{MouseButton::right, count};
    if (fields["button"] == "middle") return MouseClickRequest{MouseButton::middle, count};
    return std::nullopt;
}

std::vector<MouseClickRequest::Step> MouseClickRequest::steps() const {
    std::vector<Step> result;
    for (int click = 1; click <= count; ++click) result.insert(result.end(), {{true, click}, {false, click}});
    return result;
}

bool WebURL::isPrintable(std::string_view text) {
    return text.size() <= maxLength &&
           std::ranges::none_of(text, [](char c) { return c == ' ' || Ascii::isControl(c); });
}

std::optional<std::string> WebURL::parse(std::string_view text) {
    if (!isPrintable(text)) return std::nullopt;
    const auto url = Url::parse(withAsciiOnly(text));
    if (!url || !isOneOf(Text::lowercased(url->scheme.value_or("")), {"http", "https"})) return std::nullopt;
    if (url->host.value_or("").empty() || url->userInfo) return std::nullopt;
    return url->text();
}

bool WebURL::isBundleId(std::string_view text) {
    constexpr std::size_t maxCharacters = 200;
    return !text.empty() && text.size() <= maxCharacters && Ascii::isAlphanumeric(text.front()) &&
           std::ranges::all_of(text, [](char c) { return Ascii::isAlphanumeric(c) || c == '.' || c == '-'; });
}

std::vector<std::string> TextChunks::split(std::string_view text) {
    std::vector<std::string> chunks;
    std::size_t length = 0;
    for (const std::string_view character : Text::characters(text)) {
        const std::size_t units = Text::utf16Length(character);
        if (chunks.empty() || length + units > limit) {
            chunks.emplace_back();
            length = 0;
        }
        chunks.back() += character;
        length += units;
    }
    return chunks;
}

} // namespace tolvi
