#pragma once

#include "TolviBase/Values/Json.h"

#include <span>

/// What may be told about the front browser window: the known browsers, nothing of a private window but that it is
/// private, and only plain web addresses.
namespace tolvi::BrowserUrlPolicy {

struct Browser {
    std::string_view key;
    std::string_view bundle;
    bool scriptable = false;
};

struct Window {
    std::int64_t layer = 0; ///< 0 for an ordinary window.
    std::optional<std::string> bundle;
};

struct Report {
    std::optional<std::string> browser;
    std::optional<bool> isPrivate;
    std::optional<std::string> url;
    std::optional<bool> none;
    std::optional<std::string> permission;
    std::optional<std::string> app;

    static Report nothing() { return {.none = true}; }
    /// A browser is in front, and no more can be said.
    static Report bare(const Browser& front) { return {.browser = std::string(front.key)}; }
    static Report automation(const Browser& front) {
        return {.permission = "automation", .app = std::string(front.key)};
    }

    Json toJson() const;
};

/// Ignores case.
std::optional<Browser> browser(std::string_view bundle);
/// Takes the windows front to back; those of other apps may lie before the browser's.
std::optional<Browser> front(std::span<const Window> windows);
/// The script answers with the window's mode and its address.
std::optional<std::string> script(const Browser& browser);
Report report(const Browser& browser, const std::optional<std::string>& mode, const std::optional<std::string>& url);

} // namespace tolvi::BrowserUrlPolicy
