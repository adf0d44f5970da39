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

/// What Firefox adds to the title of a private window, in each language it ships in.
constexpr std::string_view firefoxPrivateTitles[] = {
#include "TolviCore/Windows/FirefoxPrivateTitles.inc"
};

/// They start a program to ask for a password or a PIN: GnuPG's agent, and through their askpass setting, the secure
/// shell's tools, sudo and git.
constexpr std::string_view promptStarters[] = {"gpg-agent", "ssh", "ssh-add", "ssh-agent", "sudo", "git"};

/// They set the direction of a piece of text and show nothing.
constexpr std::u32string_view directionMarks =
    U"\u200e\u200f\u061c\u202a\u202b\u202c\u202d\u202e\u2066\u2067\u2068\u2069";

} // namespace

bool isSensitiveApp(std::optional<std::string_view> bundleId) {
    return bundleId && contains(sensitiveBundleIds, Text::lowercased(*bundleId));
}

std::string withoutDirectionMarks(std::string_view text) {
    std::u32string scalars = Text::toScalars(text);
    std::erase_if(scalars, [](char32_t scalar) { return directionMarks.find(scalar) != std::u32string_view::npos; });
    return Text::fromScalars(scalars);
}

bool looksPrivate(std::optional<std::string_view> title) {
    if (!title) return false;
    const std::string folded = Text::normalized(Text::lowercased(withoutDirectionMarks(*title)));
    const auto holds = [&](std::string_view marker) { return Text::includes(folded, marker); };
    return std::ranges::any_of(privateTitleMarkers, holds) || std::ranges::any_of(firefoxPrivateTitles, holds);
}

bool isPrivate(std::optional<std::string_view> bundleId, std::optional<std::string_view> title) {
    return isSensitiveApp(bundleId) || looksPrivate(title);
}

bool isPromptWindow(const TextFields& fields) {
    return fields.passwords > 0 && fields.singleLine <= 1 && fields.multiLine == 0;
}

bool isPromptProgram(const Program& program) {
    const std::string name = Text::lowercased(program.executable);
    if (name.starts_with("pinentry") || Text::includes(name, "askpass") || name == "gcr-prompter") return true;
    return program.speaksAssuan || contains(promptStarters, program.starter);
}

bool tellsTooLittle(const UntoldWindow& window) {
    if (window.isDialog || window.isTransient || window.isModal) return false;
    const bool isFixed = window.minimum && window.maximum && *window.minimum == *window.maximum &&
                         window.minimum->width > 0 && window.minimum->height > 0;
    return window.isAbove || isFixed;
}

Verdict untoldVerdict(const UntoldWindow& window, Seconds shown) {
    if (window.isDialog || window.isTransient || window.isModal) return Verdict::prompt;
    if (!tellsTooLittle(window)) return Verdict::ordinary;
    if (window.isPromptProgram) return Verdict::prompt;
    if (!window.holdsKeyboard) return Verdict::notKnown;
    if (*window.holdsKeyboard) return Verdict::prompt;
    return shown < grabTime ? Verdict::notKnown : Verdict::ordinary;
}

} // namespace tolvi::WindowPrivacy
