#include "TolviCore/Windows/WindowPrivacy.h"

#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Text.h"

namespace tolvi::WindowPrivacy {
namespace {

constexpr std::string_view sensitiveBundleIds[] = {"com.1password.1password",
                                                   "com.agilebits.onepassword7",
                                                   "com.agilebits.onepassword-osx",
                                                   "com.bitwarden.desktop",
                                                   "com.apple.keychainaccess",
                                                   "com.apple.passwords",
                                                   "com.lastpass.lastpassmacdesktop",
                                                   "com.dashlane.dashlanephonefinal",
                                                   "org.keepassxc.keepassxc",
                                                   "in.sinew.enpass-desktop",
                                                   "com.nordpass.macos.nordpass",
                                                   "com.apple.securityagent",
                                                   "com.apple.localauthentication.uiagent"};

/// Lower case, in normal form C.
constexpr std::string_view privateTitleMarkers[] = {
    "incognito",         "incógnito",         "inprivate",      "private browsing",    "navegación privada",
    "navegação privada", "navigation privée", "privater modus", "navigazione anonima", "private window",
    "ventana privada",   "janela privada",    "fenêtre privée", "privates fenster",    "finestra privata"};

} // namespace

bool isSensitiveApp(std::optional<std::string_view> bundleId) {
    return bundleId && contains(sensitiveBundleIds, Text::lowercased(*bundleId));
}

bool looksPrivate(std::optional<std::string_view> title) {
    if (!title) return false;
    const std::string folded = Text::normalized(Text::lowercased(*title));
    return std::ranges::any_of(privateTitleMarkers,
                               [&](std::string_view marker) { return Text::includes(folded, marker); });
}

bool isPrivate(std::optional<std::string_view> bundleId, std::optional<std::string_view> title) {
    return isSensitiveApp(bundleId) || looksPrivate(title);
}

} // namespace tolvi::WindowPrivacy
