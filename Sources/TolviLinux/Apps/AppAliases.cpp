#include "TolviLinux/Apps/AppAliases.h"

#include "TolviBase/Values/Text.h"

#include <algorithm>

namespace tolvi::AppAliases {
namespace {

struct Alias {
    std::string_view id;
    std::string_view names; ///< Lower case, separated by spaces. A final star stands for any ending.
};

constexpr Alias aliases[] = {
    {ownId, "tolvi io.tolvi.host"},

    // Password managers
    {"com.1password.1password", "1password com.onepassword.onepassword"},
    {"com.bitwarden.desktop", "bitwarden bitwarden-app bitwarden-desktop com.bitwarden.desktop"},
    {"org.keepassxc.keepassxc", "keepassxc org.keepassxc.keepassxc"},
    {"in.sinew.enpass-desktop", "enpass"},
    {"com.nordpass.macos.nordpass", "nordpass"},
    {"com.lastpass.lastpassmacdesktop", "lastpass"},
    {"com.dashlane.dashlanephonefinal", "dashlane"},
    {"com.apple.keychainaccess", "seahorse org.gnome.seahorse* kwalletmanager* org.kde.kwalletmanager*"},
    {"com.apple.passwords",
     "keepass keepass2 keepassx org.gnome.world.secrets gnome-passwordsafe qtpass pwsafe proton-pass"},

    // Prompts for a password
    {"com.apple.securityagent", "polkit-* org.kde.polkit-* lxpolkit lxqt-policykit-agent xfce-polkit mate-polkit"},
    {"com.apple.localauthentication.uiagent",
     "pinentry* org.gnupg.pinentry* gcr-prompter gcr-ssh-askpass kwalletd* org.kde.kwalletd* ssh-askpass sshaskpass "
     "x11-ssh-askpass gnome-ssh-askpass ksshaskpass lxqt-openssh-askpass"},

    // Browsers
    {"com.google.Chrome", "google-chrome google-chrome-* chrome com.google.chrome*"},
    {"com.microsoft.edgemac", "microsoft-edge microsoft-edge-* msedge com.microsoft.edge*"},
    {"com.brave.Browser", "brave brave-browser brave-browser-* com.brave.browser*"},
    {"com.vivaldi.Vivaldi", "vivaldi vivaldi-stable vivaldi-snapshot vivaldi-bin com.vivaldi.vivaldi*"},
    {"com.operasoftware.Opera", "opera opera-stable opera-beta opera-developer com.opera.opera*"},
    {"org.chromium.Chromium", "chromium chromium-browser org.chromium.chromium"},
    {"org.mozilla.firefox", "firefox firefox-esr org.mozilla.firefox"},
    {"org.kde.falkon", "falkon falkon* org.kde.falkon"},
    {"org.gnome.Epiphany", "epiphany epiphany-browser org.gnome.epiphany*"},
    {"org.qutebrowser.qutebrowser", "qutebrowser org.qutebrowser.qutebrowser"},
};

/// They share one engine, whose windows have the same title and class whether private or not. Only the name of a
/// window's accessible frame tells.
constexpr std::string_view framePrivacy[] = {"com.google.Chrome",   "com.microsoft.edgemac",   "com.brave.Browser",
                                             "com.vivaldi.Vivaldi", "com.operasoftware.Opera", "org.chromium.Chromium"};

/// It tells in the title, in its own language, once the title has settled.
constexpr std::string_view titlePrivacy[] = {"org.mozilla.firefox"};

bool matches(std::string_view pattern, std::string_view name) {
    return pattern.ends_with('*') ? name.starts_with(pattern.substr(0, pattern.size() - 1)) : name == pattern;
}

} // namespace

std::optional<std::string_view> find(std::string_view name) {
    const std::string folded = Text::lowercased(name);
    for (const Alias& alias : aliases) {
        for (const std::string_view pattern : Text::split(alias.names, ' ')) {
            if (matches(pattern, folded)) return alias.id;
        }
    }
    return std::nullopt;
}

bool tellsPrivacyInFrame(std::optional<std::string_view> id) {
    return id && std::ranges::find(framePrivacy, *id) != std::end(framePrivacy);
}

bool tellsPrivacyInTitle(std::optional<std::string_view> id) {
    return id && std::ranges::find(titlePrivacy, *id) != std::end(titlePrivacy);
}

} // namespace tolvi::AppAliases
