#include "TolviBase/Values/Url.h"

#include "TolviBase/System/ScopeExit.h"
#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Encoding.h"
#include "TolviBase/Values/Text.h"

#include <fmt/core.h>
#include <uriparser/Uri.h>

namespace tolvi {
namespace {

std::optional<std::string> component(const UriTextRangeA& range) {
    if (!range.first) return std::nullopt;
    return std::string(range.first, range.afterLast);
}

std::string pathOf(const UriUriA& uri) {
    std::vector<std::string> segments;
    for (const UriPathSegmentA* segment = uri.pathHead; segment; segment = segment->next) {
        segments.push_back(component(segment->text).value_or(""));
    }
    const bool isAbsolute = uri.absolutePath || (uri.hostText.first && uri.pathHead);
    return (isAbsolute ? "/" : "") + Text::joined(segments, "/");
}

} // namespace

std::optional<Url> Url::parse(std::string_view text) {
    UriUriA uri{};
    if (text.empty() || uriParseSingleUriExA(&uri, text.data(), text.data() + text.size(), nullptr) != URI_SUCCESS) {
        return std::nullopt;
    }
    const ScopeExit release([&] { uriFreeUriMembersA(&uri); });
    return Url{.scheme = component(uri.scheme),
               .userInfo = component(uri.userInfo),
               .host = component(uri.hostText),
               .port = component(uri.portText),
               .path = pathOf(uri),
               .query = component(uri.query),
               .fragment = component(uri.fragment)};
}

std::string Url::percentEncoded(std::string_view text, std::string_view keep) {
    std::string result;
    for (const char c : text) {
        if (Ascii::isAlphanumeric(c) || contains(std::string_view("-._~"), c) || contains(keep, c)) {
            result += c;
        } else {
            result += fmt::format("%{:02X}", static_cast<std::uint8_t>(c));
        }
    }
    return result;
}

std::optional<std::string> Url::percentDecoded(std::string_view text) {
    std::string result;
    for (auto at = text.find('%'); at != std::string_view::npos; at = text.find('%')) {
        const auto byte = Hex::decode(text.substr(at + 1, 2));
        if (!byte || byte->empty()) return std::nullopt;
        result.append(text.substr(0, at)).append(asText(*byte));
        text.remove_prefix(at + 3);
    }
    return result.append(text);
}

std::string Url::text() const {
    std::string result;
    if (scheme) result += *scheme + ":";
    if (host) {
        result += "//";
        if (userInfo) result += *userInfo + "@";
        result += contains(*host, ':') ? "[" + *host + "]" : *host;
        if (port) result += ":" + *port;
    }
    result += path;
    if (query) result += "?" + *query;
    if (fragment) result += "#" + *fragment;
    return result;
}

} // namespace tolvi
