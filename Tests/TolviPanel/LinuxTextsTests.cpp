// Every text that the application can show, as Linux shows it: each string literal of the code that the application
// is built from, with a lookup's English default replaced by what the bundle's table gives for its key.

#include "Support/Paths.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Json.h"
#include "TolviBase/Values/Text.h"
#include "TolviPanel/Texts/L10n.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <regex>
#include <set>

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

struct Token {
    bool isText = false;
    std::string text; ///< A literal's content, adjacent literals joined, or one character of code.
};

std::string unescaped(std::string_view literal) {
    std::string result;
    for (std::size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] != '\\' || i + 1 == literal.size()) {
            result += literal[i];
            continue;
        }
        const char escaped = literal[++i];
        result += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
    }
    return result;
}

/// The literals and punctuation of C++ source, without comments, character literals, names and numbers.
std::vector<Token> tokens(std::string_view source) {
    std::vector<Token> result;
    const auto addText = [&](std::string text) {
        if (!result.empty() && result.back().isText) {
            result.back().text += text;
        } else {
            result.push_back({true, std::move(text)});
        }
    };
    std::size_t i = 0;
    while (i < source.size()) {
        const std::string_view rest = source.substr(i);
        if (rest.starts_with("//")) {
            i = std::min(source.find('\n', i), source.size());
        } else if (rest.starts_with("/*")) {
            i = std::min(source.find("*/", i + 2), source.size()) + 2;
        } else if (rest.starts_with("R\"")) {
            const std::size_t open = source.find('(', i);
            const std::string close = ")" + std::string(source.substr(i + 2, open - i - 2)) + "\"";
            const std::size_t end = source.find(close, open);
            addText(std::string(source.substr(open + 1, end - open - 1)));
            i = end + close.size();
        } else if (rest.front() == '"' || rest.front() == '\'') {
            std::size_t end = i + 1;
            while (end < source.size() && source[end] != rest.front()) end += source[end] == '\\' ? 2 : 1;
            if (rest.front() == '"') addText(unescaped(source.substr(i + 1, end - i - 1)));
            i = end + 1;
        } else if (Ascii::isAlphanumeric(rest.front()) || rest.front() == '_') {
            // A name or a number, with digit separators such as 1'000.
            while (i < source.size() && (Ascii::isAlphanumeric(source[i]) || source[i] == '_' ||
                                         (source[i] == '\'' && Ascii::isDigit(source[i - 1])))) {
                ++i;
            }
            result.push_back({false, "name"});
        } else {
            if (!Text::trimmed(rest.substr(0, 1)).empty()) result.push_back({false, std::string(1, rest.front())});
            ++i;
        }
    }
    return result;
}

struct Shown {
    Path file;
    std::string key;     ///< Of a lookup, else empty.
    std::string english; ///< A lookup's default, which a Mac shows.
    std::string text;    ///< As Linux shows it.
};

/// A literal followed by a comma and another is a lookup when the table has the first as a key, as in
/// `t("links.local", "This Mac")` and `{"mic.stop.a11y", "Stop using…"}`.
std::vector<Shown> textsOf(const std::vector<std::string>& libraries, const std::set<std::string>& keys) {
    std::vector<Shown> shown;
    for (const std::string& library : libraries) {
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(Paths::sourceFolder() / "Sources" / library)) {
            if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
            const std::vector<Token> code = tokens(Files::read(entry.path()).value());
            for (std::size_t i = 0; i < code.size(); ++i) {
                if (!code[i].isText) continue;
                shown.push_back({entry.path(), "", "", code[i].text});
                const bool isLookup =
                    i + 2 < code.size() && code[i + 1].text == "," && code[i + 2].isText && keys.contains(code[i].text);
                if (!isLookup) continue;
                const std::string& english = code[i + 2].text;
                shown.push_back({entry.path(), code[i].text, english, L10n::t(code[i].text, english)});
                i += 2;
            }
        }
    }
    return shown;
}

std::set<std::string> keysOf(const Path& table) {
    const Json entries = Json::parseObject(Files::read(table).value()).value();
    std::set<std::string> keys;
    for (const auto& [key, value] : *entries.fields()) keys.insert(key);
    return keys;
}

TEST(LinuxTexts, NameNothingThatOnlyAMacHas) {
    const Path resources = Paths::buildFolder() / "Tolvi.app/Contents/Resources";
    L10n::setBundle(resources);
    const std::set<std::string> keys = keysOf(resources / "Strings/en.json");
    // Every library: the application's, and those of the helper, whose refusals the phone shows.
    std::vector<std::string> libraries;
    for (const auto& entry : std::filesystem::directory_iterator(Paths::sourceFolder() / "Sources")) {
        if (entry.is_directory()) libraries.push_back(entry.path().filename());
    }
    const std::vector<Shown> shown = textsOf(libraries, keys);

    // Case matters: "com.apple.finder" and "the dock in the browser" are no one's words.
    const std::regex mac(R"(\bMac\b|macOS|\bFinder\b|System (Settings|Preferences)|\b[Kk]eychain\b|\bthe Dock\b|)"
                         R"(Stage Manager|[Aa]ccessibility permission)");
    const auto isShownHere = [](const std::string& text) {
        // The verbs of the Dock answer about the Dock that they were asked to change, and the panel offers its switch
        // only on a desktop that has one.
        static const std::set<std::string> forADock = {"the Dock did not take the change",
                                                       "the Dock preference could not be written", "Hide the Dock"};
        // A path names a file, for no one to read.
        return !text.starts_with('/') && !forADock.contains(text);
    };
    std::set<std::string> looked;
    std::string named;
    for (const Shown& text : shown) {
        if (!text.key.empty()) looked.insert(text.key);
        if (std::regex_search(text.text, mac) && isShownHere(text.text)) {
            named += "\n  " + std::filesystem::relative(text.file, Paths::sourceFolder()).native() + ": " + text.text;
        }
    }
    EXPECT_TRUE(named.empty()) << "Texts in a Mac's words:" << named;
    // Each entry of the table rewords a text that the code looks up, so none is misspelt or left over.
    std::vector<std::string> unused;
    std::ranges::set_difference(keys, looked, std::back_inserter(unused));
    EXPECT_THAT(unused, testing::IsEmpty()) << "entries of the table that no lookup of the code has";
}

} // namespace
} // namespace tolvi::test
