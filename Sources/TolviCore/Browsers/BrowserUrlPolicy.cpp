#include "TolviCore/Browsers/BrowserUrlPolicy.h"

#include "TolviBase/Values/Text.h"
#include "TolviCore/Input/ActionPayloads.h"

#include <algorithm>

namespace tolvi::BrowserUrlPolicy {
namespace {

constexpr Browser browsers[] = {
    {"chrome", "com.google.Chrome", true},
    {"edge", "com.microsoft.edgemac", true},
    {"brave", "com.brave.Browser", true},
    {"safari", "com.apple.Safari", false},
    // Common on Linux desktops.
    {"chromium", "org.chromium.Chromium", true},
    {"vivaldi", "com.vivaldi.Vivaldi", true},
    {"opera", "com.operasoftware.Opera", true},
    {"firefox", "org.mozilla.firefox", true},
};

bool isAdmitted(std::string_view url) {
    return (url.starts_with("http://") || url.starts_with("https://")) && WebURL::isPrintable(url);
}

} // namespace

Json Report::toJson() const {
    return Json::object({{"browser", browser},
                         {"private", isPrivate},
                         {"url", url},
                         {"none", none},
                         {"permission", permission},
                         {"app", app}});
}

std::optional<Browser> browser(std::string_view bundle) {
    for (const Browser& candidate : browsers) {
        if (Text::lowercased(candidate.bundle) == Text::lowercased(bundle)) return candidate;
    }
    return std::nullopt;
}

std::optional<Browser> front(std::span<const Window> windows) {
    for (const Window& window : windows) {
        if (window.layer != 0 || !window.bundle) continue;
        if (const auto found = browser(*window.bundle)) return found;
    }
    return std::nullopt;
}

std::optional<std::string> script(const Browser& browser) {
    // Nothing but an identifier may stand between the quotation marks.
    const auto isPlain = [](char c) { return Ascii::isAlphanumeric(c) || c == '.'; };
    if (!browser.scriptable || browser.bundle.empty() || !std::ranges::all_of(browser.bundle, isPlain))
        return std::nullopt;
    return "tell application id \"" + std::string(browser.bundle) + R"("
    if (count of windows) is 0 then return {"none", ""}
    set w to front window
    return {(mode of w) as text, (URL of active tab of w) as text}
end tell)";
}

Report report(const Browser& browser, const std::optional<std::string>& mode, const std::optional<std::string>& url) {
    if (mode == "none") return Report::nothing();
    Report result = Report::bare(browser);
    if (mode == "incognito") result.isPrivate = true;
    if (mode == "normal") {
        result.isPrivate = false;
        if (url && isAdmitted(*url)) result.url = url;
    }
    return result;
}

} // namespace tolvi::BrowserUrlPolicy
