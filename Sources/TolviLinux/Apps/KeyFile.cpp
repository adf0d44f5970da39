#include "TolviLinux/Apps/KeyFile.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Text.h"

namespace tolvi {
namespace {

constexpr std::size_t maxFileSize = 1 << 20;

std::string_view stripped(std::string_view text) {
    constexpr std::string_view blanks = " \t\r";
    text.remove_prefix(std::min(text.find_first_not_of(blanks), text.size()));
    return text.substr(0, text.find_last_not_of(blanks) + 1);
}

std::string unescaped(std::string_view value) {
    constexpr std::string_view codes = "sntr\\";
    constexpr std::string_view meanings = " \n\t\r\\";
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const std::size_t code = value[i] == '\\' && i + 1 < value.size() ? codes.find(value[i + 1]) : codes.npos;
        text += code == codes.npos ? value[i] : meanings[code];
        if (code != codes.npos) ++i;
    }
    return text;
}

/// "pt_BR" and "pt" for "pt_BR.UTF-8".
Words languages() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const auto locale = ThisProcess::variable(name);
        if (!locale) continue;
        return {locale->substr(0, locale->find_first_of(".@")), locale->substr(0, locale->find_first_of("_.@"))};
    }
    return {};
}

} // namespace

KeyFile::KeyFile(const Path& file, std::string_view group) {
    const std::string content = '\n' + Files::read(file, maxFileSize).value_or("");
    const std::size_t start = content.find("\n[" + std::string(group) + "]");
    if (start != content.npos) lines_ = content.substr(start, content.find("\n[", start + 1) - start);
}

std::string KeyFile::text(std::string_view key) const {
    return unescaped(raw(key));
}

std::string KeyFile::localized(std::string_view key) const {
    for (const std::string& language : languages()) {
        if (auto value = text(std::string(key) + '[' + language + ']'); !value.empty()) return value;
    }
    return text(key);
}

Words KeyFile::list(std::string_view key) const {
    Words items;
    for (const std::string_view item : Text::split(raw(key), ';')) {
        if (!item.empty()) items.push_back(unescaped(stripped(item)));
    }
    return items;
}

std::string_view KeyFile::raw(std::string_view key) const {
    const std::string start = '\n' + std::string(key);
    for (std::size_t at = lines_.find(start); at != lines_.npos; at = lines_.find(start, at + 1)) {
        const std::string_view after = std::string_view(lines_).substr(at + start.size());
        const std::string_view rest = stripped(after.substr(0, after.find('\n')));
        if (rest.starts_with('=')) return stripped(rest.substr(1));
    }
    return {};
}

} // namespace tolvi
