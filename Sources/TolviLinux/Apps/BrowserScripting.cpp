#include "TolviLinux/Apps/BrowserScripting.h"

#include "TolviBase/Values/Text.h"
#include "TolviLinux/Apps/AccessibleBrowser.h"
#include "TolviLinux/Apps/AppAliases.h"

#include <strings.h>

namespace tolvi {
namespace {

constexpr std::string_view opening = "tell application id \"";
constexpr std::string_view question = "return {(mode of w) as text, (URL of active tab of w) as text}";
/// Firefox's own words, at the end of a private window's title.
constexpr std::string_view titledPrivate = "Private Browsing";

ScriptResult answer(std::string mode, std::optional<std::string> url = std::string()) {
    return {ScriptResult::Status::done, {std::move(mode), std::move(url)}};
}

} // namespace

ScriptResult BrowserScripting::run(const std::string& script) {
    const auto lines = Text::split(script, '\n');
    const std::string_view firstLine = lines.empty() ? std::string_view() : lines.front();
    if (firstLine.size() <= opening.size() || !firstLine.starts_with(opening) || !firstLine.ends_with('"') ||
        script.find(question) == std::string::npos)
        return {};
    return frontWindowOf(firstLine.substr(opening.size(), firstLine.size() - opening.size() - 1));
}

ScriptResult BrowserScripting::frontWindowOf(std::string_view id) {
    const auto windows = XWindow::stack(x_);
    if (!windows) return {};
    const auto isBrowsers = [&](const XWindow& window) {
        const auto own = identities_.of(window).id;
        return window.isOnScreen() && window.isOrdinary() && own && own->size() == id.size() &&
               strncasecmp(own->data(), id.data(), id.size()) == 0;
    };
    const auto front = std::ranges::find_if(*windows, isBrowsers);
    if (front == windows->end()) return answer("none");
    const std::string title = front->title.value_or("");

    if (!AppAliases::tellsPrivacyInFrame(id)) {
        return title.find(titledPrivate) != std::string::npos ? answer("incognito") : ScriptResult{};
    }
    AccessibleBrowser browser;
    const auto frames = browser.frames(front->pid);
    const auto frame = frames ? AccessibleBrowser::frameOf(title, front->client(), *frames) : std::nullopt;
    if (!frame) return {};
    switch (AccessibleBrowser::modeOf(title, *frame)) {
    case PrivateMode::on: return answer("incognito");
    case PrivateMode::off: return answer("normal", browser.address(*frame));
    default: return {};
    }
}

} // namespace tolvi
