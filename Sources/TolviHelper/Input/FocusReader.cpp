#include "TolviHelper/Input/FocusReader.h"

#include "TolviCore/Input/TypingSafety.h"

#include <fmt/core.h>

namespace tolvi::FocusReader {

std::string identity(const FocusedElement& element) {
    return fmt::format("{}:{}", element.pid, element.hash);
}

FocusSnapshot snapshot(Focus& focus) {
    const FocusState state = focus.focusState();
    const std::int32_t appPid = state.pid;
    // An app that starts to describe itself takes a moment, so the next look finds what it tells.
    if (appPid > 0) focus.enableAccessibility();
    const auto& element = state.element;
    const TypingSafety::Flags flags = TypingSafety::focusFlags(state.isSecure(), element);
    return {.identity = element ? identity(*element) : fmt::format("{}:none", appPid),
            .editable = flags.editable,
            .password = flags.password,
            .pid = element && element->pid > 0 ? element->pid : appPid};
}

} // namespace tolvi::FocusReader
