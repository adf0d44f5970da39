#include "TolviHostKit/Sharing/MicAPI.h"

#include "TolviBase/Values/Text.h"
#include "TolviHostKit/Notices/HUDFormatter.h"
#include "TolviHostKit/Wire/HostCall.h"
#include "TolviHostKit/Wire/WireText.h"

namespace tolvi::MicAPI {
namespace {

bool isPrintable(std::string_view text) {
    return std::ranges::none_of(Text::toScalars(text), WireText::isControlOrFormat);
}

std::string scriptLiteral(std::string_view text) {
    return '"' + Text::replaced(Text::replaced(text, R"(\)", R"(\\)"), R"(")", R"(\")") + '"';
}

} // namespace

std::optional<HostRequest> stopRequest(std::string_view endpoint, std::string_view ticket) {
    return HostCall::post(endpoint, "/api/mic/stop", Json::object(), ticket);
}

std::optional<HostRequest> consentRequest(std::string_view endpoint, std::string_view id, bool allow, bool remember,
                                          std::string_view ticket) {
    return HostCall::answer(endpoint, "/api/mic/consent", id, allow, remember, ticket);
}

std::string consentTitle(std::string_view kind, const std::optional<std::string>& name, const Translator& t) {
    return HUDFormatter::fill(t("mic.consent.title", "Allow “%@” to be this Mac's microphone?"),
                              HUDFormatter::chosenName(kind, name, t));
}

DriverText driverText(HostEvent::MicDriverAction action, const Translator& t) {
    const std::string cancel = t("mic.driver.cancel", "Cancel");
    if (action == HostEvent::MicDriverAction::install) {
        return {t("mic.driver.installTitle", "Install Tolvi Microphone?"),
                t("mic.driver.installBody",
                  "This installs a virtual microphone so apps on this Mac (Zoom, Meet, Discord, OBS…) can use your "
                  "phone's microphone. macOS will ask for an administrator password. This Mac's sound stops for about "
                  "a second while macOS restarts its audio."),
                t("mic.driver.installButton", "Install"), cancel};
    }
    return {t("mic.driver.uninstallTitle", "Uninstall Tolvi Microphone?"),
            t("mic.driver.uninstallBody",
              "This removes the “Tolvi Microphone” virtual input. macOS will ask for an administrator password. This "
              "Mac's sound stops for about a second while macOS restarts its audio."),
            t("mic.driver.uninstallButton", "Uninstall"), cancel};
}

std::string menuTitle(bool installed, const Translator& t) {
    return installed ? t("mic.driver.uninstall", "Uninstall Tolvi Microphone")
                     : t("mic.driver.install", "Install Tolvi Microphone…");
}

std::optional<std::string> adminScript(const std::string& script, const std::vector<std::string>& arguments,
                                       std::string_view prompt) {
    if (!isPrintable(prompt)) return std::nullopt;
    std::vector<std::string> words = arguments;
    words.insert(words.begin(), script);

    std::string source = R"(do shell script "/bin/bash")";
    for (const std::string& word : words) {
        if (word.empty() || !isPrintable(word)) return std::nullopt;
        source += R"( & " " & quoted form of )" + scriptLiteral(word);
    }
    source += " with administrator privileges";
    if (!prompt.empty()) source += " with prompt " + scriptLiteral(prompt);
    return source;
}

} // namespace tolvi::MicAPI
