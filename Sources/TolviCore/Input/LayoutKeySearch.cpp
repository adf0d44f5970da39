#include "TolviCore/Input/LayoutKeySearch.h"

#include "TolviBase/Values/Text.h"

#include <algorithm>

namespace tolvi {

HotkeyModifiers LayoutState::modifiers() const {
    HotkeyModifiers result;
    if (shift) result.push_back(HotkeyModifier::shift);
    if (option) result.push_back(HotkeyModifier::alt);
    return result;
}

std::optional<LayoutKeySearch::Match> LayoutKeySearch::find(std::string_view character,
                                                            const HotkeyModifiers& userModifiers, KeyCode codeCount,
                                                            const Translate& translate) {
    const auto extra = [&](LayoutState state) { return without(state.modifiers(), userModifiers); };
    std::array<LayoutState, 4> states{{{}, {.shift = true}, {.option = true}, {.shift = true, .option = true}}};
    std::stable_partition(states.begin(), states.end(), [&](LayoutState state) { return extra(state).empty(); });

    const std::string target = Text::lowercased(character);
    for (const LayoutState state : states) {
        for (KeyCode code = 0; code < codeCount; ++code) {
            const std::string text = translate(code, state);
            if (text.empty()) continue;
            if (state.shift ? text == character : Text::lowercased(text) == target) return Match{code, extra(state)};
        }
    }
    return std::nullopt;
}

} // namespace tolvi
