#include "TolviHostKit/Launch/HostBanner.h"

#include "TolviBase/Values/Text.h"

namespace tolvi {
namespace {

constexpr auto npos = std::string_view::npos;
constexpr std::string_view blanks = " \t";
constexpr std::string_view pinKey = "PIN";
constexpr std::string_view mask = "      ••••";

/// Hands over each complete line with the character that ends it, and leaves the rest. CR LF makes one empty line
/// more, which means nothing to either reader.
template <class Action>
void takeLines(std::string& pending, Action action) {
    std::string_view rest = pending;
    for (auto end = rest.find_first_of("\r\n"); end != npos; end = rest.find_first_of("\r\n")) {
        action(rest.substr(0, end), rest[end]);
        rest.remove_prefix(end + 1);
    }
    pending.erase(0, pending.size() - rest.size());
}

bool isOverlong(std::string_view pending) {
    return pending.size() > HostBanner::pendingMax && Text::characterCount(pending) > HostBanner::pendingMax;
}

std::string_view withoutBlanks(std::string_view text) {
    text.remove_prefix(std::min(text.find_first_not_of(blanks), text.size()));
    return text.substr(0, text.find_last_not_of(blanks) + 1);
}

bool change(std::string& field, std::string_view value) {
    return std::exchange(field, value) != value;
}

std::string masked(std::string_view line) {
    for (auto key = line.find(pinKey); key != npos; key = line.find(pinKey, key + 1)) {
        const auto colon = line.find_first_not_of(blanks, key + pinKey.size());
        if (colon != npos && line[colon] == ':') return std::string(line.substr(0, colon + 1)).append(mask);
    }
    return std::string(line);
}

} // namespace

bool HostBanner::feed(std::string_view chunk) {
    bool changed = false;
    takeLines(pending.append(chunk), [&](std::string_view line, char) { changed |= apply(line); });
    if (isOverlong(pending)) pending.clear();
    return changed;
}

bool HostBanner::update(std::string_view newPin) {
    return pinLengthOf(newPin) && change(pin, newPin);
}

bool HostBanner::apply(std::string_view line) {
    const auto colon = line.find(':');
    if (colon == npos) return false;
    const auto key = withoutBlanks(line.substr(0, colon));
    const auto value = withoutBlanks(line.substr(colon + 1));
    if (value.empty()) return false;
    if (key == "open") return change(endpoint, value);
    return key == pinKey && change(pin, value);
}

std::string BannerRedactor::feed(std::string_view chunk) {
    std::string echo;
    takeLines(pending_.append(chunk), [&](std::string_view line, char end) {
        if (!std::exchange(isDropping_, false)) echo.append(masked(line)).push_back(end);
    });
    if (isOverlong(pending_)) {
        pending_.clear();
        isDropping_ = true;
    }
    return echo;
}

} // namespace tolvi
