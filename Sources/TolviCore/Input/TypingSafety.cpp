#include "TolviCore/Input/TypingSafety.h"

#include "TolviBase/Values/Collections.h"

namespace tolvi::TypingSafety {

Decision decide(bool secureInput, const std::optional<FocusedElement>& focus) {
    if (secureInput) return Decision::passwordField;
    if (!focus) return Decision::unknownFocus;
    if (isOneOf("AXSecureTextField", {focus->role, focus->subrole})) return Decision::passwordField;
    const bool hasTextRole = isOneOf(focus->role, {"AXTextField", "AXTextArea", "AXComboBox", "AXSearchField"});
    return hasTextRole || focus->caretSettable ? Decision::allowed : Decision::unknownFocus;
}

Flags focusFlags(bool secureInput, const std::optional<FocusedElement>& focus) {
    const Decision decision = decide(secureInput, focus);
    return {.editable = focus && decision != Decision::unknownFocus, .password = decision == Decision::passwordField};
}

} // namespace tolvi::TypingSafety
