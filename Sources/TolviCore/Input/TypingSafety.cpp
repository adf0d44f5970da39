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

Decision decide(const FocusState& focus) {
    switch (focus.kind) {
    case FocusKind::password: return Decision::passwordField;
    case FocusKind::notKnown: return Decision::unknownFocus;
    case FocusKind::text:
    case FocusKind::other: break;
    }
    return decide(false, focus.element);
}

Flags focusFlags(bool secureInput, const std::optional<FocusedElement>& focus) {
    const Decision decision = decide(secureInput, focus);
    return {.editable = focus && decision != Decision::unknownFocus, .password = decision == Decision::passwordField};
}

} // namespace tolvi::TypingSafety
