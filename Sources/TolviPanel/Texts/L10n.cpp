#include "TolviPanel/Texts/L10n.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Json.h"
#include "TolviBase/Values/Text.h"

#include <algorithm>

namespace tolvi::L10n {
namespace {

using Table = std::map<std::string, std::string, std::less<>>;

/// "es" for "es_CL.UTF-8".
std::string userLanguage() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const auto locale = ThisProcess::variable(name)) {
            return {locale->begin(), std::ranges::find_if_not(*locale, Ascii::isLetter)};
        }
    }
    return {};
}

Table readTable(const Path& resources) {
    Table table;
    for (const std::string& language : {std::string("en"), userLanguage()}) {
        const auto file = Json::parseObject(Files::read(resources / "Strings" / (language + ".json")).value_or(""));
        if (!file) continue;
        for (const auto& [key, value] : *file->fields()) {
            if (const auto text = value.string()) table[key] = *text;
        }
    }
    return table;
}

/// One for the process, like its locale.
Table& table() {
    static Table current = readTable(ThisProcess::executable().parent_path().parent_path() / "Resources");
    return current;
}

std::string withNumber(std::string_view pattern, std::int64_t number) {
    return Text::replaced(pattern, "%d", std::to_string(number));
}

std::string capitalized(std::string_view words) {
    std::string result;
    for (bool startsWord = true; const std::string_view character : Text::characters(words)) {
        result += startsWord ? Text::uppercased(character) : Text::lowercased(character);
        startsWord = character == "-" || Text::trimmed(character).empty();
    }
    return result;
}

} // namespace

std::string t(std::string_view key, std::string_view english) {
    if (const auto entry = table().find(key); entry != table().end()) return entry->second;
    return std::string(english.empty() ? key : english);
}

void setBundle(const Path& resources) {
    table() = readTable(resources);
}

std::string fill(std::string_view pattern, const Table& values) {
    std::string result;
    while (!pattern.empty()) {
        const std::size_t end = pattern.starts_with('{') ? pattern.find('}') : std::string_view::npos;
        const auto value = end == std::string_view::npos ? values.end() : values.find(pattern.substr(1, end - 1));
        if (value == values.end()) {
            result += pattern.front();
            pattern.remove_prefix(1);
        } else {
            result += value->second;
            pattern.remove_prefix(end + 1);
        }
    }
    return result;
}

std::string statusRestarting(std::int64_t seconds) {
    return withNumber(t("status.restarting", "Tolvi stopped. Retrying in %d s"), seconds);
}

std::string allowNamed(std::string_view name) {
    return Text::replaced(t("permission.allowNamed", "Allow %@"), "%@", name);
}

std::string restartBrowser(std::string_view name) {
    return Text::replaced(t("permission.restartBrowser", "Restart %@"), "%@", name);
}

std::string linksMs(std::int64_t ms) {
    return withNumber(t("links.ms", "%d ms"), ms);
}

std::string permissionsPending(std::int64_t count) {
    if (count == 1) return t("permissions.pendingOne", "1 permission pending");
    return withNumber(t("permissions.pendingMany", "%d permissions pending"), count);
}

std::string variantName(std::string_view id) {
    return t("variant." + std::string(id), capitalized(id));
}

} // namespace tolvi::L10n
