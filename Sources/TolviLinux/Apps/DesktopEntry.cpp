#include "TolviLinux/Apps/DesktopEntry.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Text.h"
#include "TolviLinux/Apps/AppAliases.h"
#include "TolviLinux/Apps/KeyFile.h"
#include "TolviLinux/Xdg.h"

#include <set>

namespace tolvi {
namespace {

/// Bounds the walk through folders that link to one another.
constexpr int maxFolderDepth = 3;

bool isShownHere(const KeyFile& keys) {
    const std::string desktops = ThisProcess::variable("XDG_CURRENT_DESKTOP").value_or("");
    const auto namesThisDesktop = [current = Text::split(desktops, ':')](const Words& names) {
        return std::ranges::any_of(names, [&](const std::string& name) { return contains(current, name); });
    };
    const Words only = keys.list("OnlyShowIn");
    return (only.empty() || namesThisDesktop(only)) && !namesThisDesktop(keys.list("NotShowIn"));
}

bool isInstalled(const std::string& program) {
    return program.starts_with('/') ? Files::isExecutable(program) : findProgram(program).has_value();
}

/// None when a quotation is left open. Single quotes are not in the standard, but entries use them.
Words splitCommandLine(std::string_view line) {
    Words words;
    bool isInWord = false;
    char quote = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote == 0 && (c == ' ' || c == '\t')) {
            isInWord = false;
            continue;
        }
        if (!std::exchange(isInWord, true)) words.emplace_back();
        if (quote == 0 ? c == '"' || c == '\'' : c == quote) {
            quote = quote == 0 ? c : '\0';
        } else {
            words.back() += c == '\\' && quote != '\'' && i + 1 < line.size() ? line[++i] : c;
        }
    }
    return quote == 0 ? words : Words{};
}

bool isDocumentCode(std::string_view word) {
    return isOneOf(word, {"%u", "%U", "%f", "%F"});
}

/// A document's code inside a longer word is dropped: that word may be a script for a shell.
std::string expanded(std::string_view word, const DesktopEntry& entry) {
    std::string result;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%' || i + 1 == word.size()) {
            result += word[i];
            continue;
        }
        const char code = word[++i];
        if (code == '%') result += '%';
        if (code == 'c') result += entry.localizedName;
        if (code == 'k') result += entry.file;
    }
    return result;
}

void collect(const Path& folder, const std::string& prefix, int depth, std::set<std::string>& seen,
             std::vector<DesktopEntry>& entries) {
    for (const Path& file : Files::list(folder)) {
        if (file.extension() != ".desktop") {
            if (depth < maxFolderDepth)
                collect(file, prefix + file.filename().string() + '-', depth + 1, seen, entries);
        } else if (const std::string id = prefix + file.stem().string(); seen.insert(id).second) {
            if (auto entry = DesktopEntry::read(file, id)) entries.push_back(std::move(*entry));
        }
    }
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::read(const Path& file, std::string id) {
    const KeyFile keys(file, "Desktop Entry");
    if (keys.text("Type") != "Application" || keys.flag("Hidden")) return std::nullopt;
    if (const std::string probe = keys.text("TryExec"); !probe.empty() && !isInstalled(probe)) return std::nullopt;
    DesktopEntry entry{.id = std::move(id),
                       .file = file,
                       .name = keys.text("Name"),
                       .localizedName = keys.localized("Name"),
                       .icon = keys.text("Icon"),
                       .windowClass = keys.text("StartupWMClass"),
                       .exec = keys.text("Exec"),
                       .folder = keys.text("Path"),
                       .mimeTypes = keys.list("MimeType"),
                       .needsTerminal = keys.flag("Terminal"),
                       .isVisible = !keys.flag("NoDisplay") && isShownHere(keys)};
    if (entry.name.empty() || entry.exec.empty()) return std::nullopt;
    return entry;
}

std::vector<DesktopEntry> DesktopEntry::installed() {
    std::set<std::string> seen;
    std::vector<DesktopEntry> entries;
    for (const Path& folder : Xdg::dataFolders()) collect(folder / "applications", "", 0, seen, entries);
    return entries;
}

std::string DesktopEntry::appId() const {
    return std::string(AppAliases::find(id).value_or(AppAliases::find(windowClass).value_or(id)));
}

std::optional<std::string> DesktopEntry::plainProgram() const {
    Words words = splitCommandLine(exec);
    std::erase_if(words, isDocumentCode);
    if (words.size() != 1 || needsTerminal) return std::nullopt;
    return Path(words.front()).filename();
}

Command DesktopEntry::command(const std::optional<std::string>& document) const {
    Words words;
    bool isDocumentPending = document.has_value();
    for (const std::string& word : splitCommandLine(exec)) {
        if (isDocumentCode(word)) {
            if (std::exchange(isDocumentPending, false)) words.push_back(*document);
        } else if (std::string text = expanded(word, *this); !text.empty() || word.empty()) {
            words.push_back(std::move(text));
        }
    }
    if (words.empty()) return {};
    if (isDocumentPending) words.push_back(*document);
    if (needsTerminal) words.insert(words.begin(), {"x-terminal-emulator", "-e"});
    return {.words = std::move(words), .folder = folder.empty() ? ThisProcess::homeFolder() : folder};
}

} // namespace tolvi
