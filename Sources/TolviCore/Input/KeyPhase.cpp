#include "TolviCore/Input/KeyPhase.h"

namespace tolvi {

std::vector<KeyStep> steps(KeyPhase phase, const KeyPress& press, const HotkeyModifiers& alreadyHeld) {
    const HotkeyModifiers fresh = without(press.modifiers, alreadyHeld);
    HotkeyModifiers held = alreadyHeld;
    std::vector<KeyStep> result;

    for (const HotkeyModifier modifier : fresh) {
        held.push_back(modifier);
        result.push_back({keyCode(modifier), true, held});
    }
    if (press.code) result.push_back({*press.code, true, held});
    if (phase == KeyPhase::down) return result;
    if (phase == KeyPhase::up) result.clear();

    if (press.code) result.push_back({*press.code, false, held});
    for (auto modifier = fresh.rbegin(); modifier != fresh.rend(); ++modifier) {
        std::erase(held, *modifier);
        result.push_back({keyCode(*modifier), false, held});
    }
    return result;
}

} // namespace tolvi
