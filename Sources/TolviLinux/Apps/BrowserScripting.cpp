#include "TolviLinux/Apps/BrowserScripting.h"

#include "TolviBase/Values/Text.h"
#include "TolviCore/Windows/BrowserFrames.h"
#include "TolviCore/Windows/WindowPrivacy.h"
#include "TolviLinux/Apps/AppAliases.h"
#include "TolviLinux/Privacy/AccessibleBrowser.h"

#include <strings.h>

namespace tolvi {
namespace {

constexpr std::string_view opening = "tell application id \"";
constexpr std::string_view question = "return {(mode of w) as text, (URL of active tab of w) as text}";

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
        return WindowPrivacy::looksPrivate(title) || !BrowserFrames::isFirefoxTitleSettled(title) ? answer("incognito")
                                                                                                  : ScriptResult{};
    }
    std::vector<Rect> others;
    for (const XWindow& window : *windows) {
        if (window.id != front->id && window.pid == front->pid && window.title == front->title)
            others.push_back(window.client());
    }
    AccessibleBrowser browser;
    const auto frames = browser.frames(front->pid);
    const auto found = frames ? BrowserFrames::frameOf({title, front->client(), others}, *frames) : std::nullopt;
    if (!found) return {};
    switch (BrowserFrames::verdictOf(title, found->frame)) {
    case Verdict::privateWindow: return answer("incognito");
    case Verdict::ordinary: return answer("normal", browser.address(found->frame));
    default: return {};
    }
}

} // namespace tolvi
