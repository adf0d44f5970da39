#include "TolviHelper/Input/FocusReader.h"

#include "TolviCore/Input/TypingSafety.h"

#include <fmt/core.h>

namespace tolvi::FocusReader {

std::string identity(const FocusedElement& element) {
    return fmt::format("{}:{}", element.pid, element.hash);
}

FocusSnapshot snapshot(Focus& focus) {
    const std::int32_t appPid = focus.focusedPid();
    if (appPid > 0) focus.enableAccessibility();
    const bool isSecure = focus.isSecureInput();
    const auto element = focus.focusedElement();
    const TypingSafety::Flags flags = TypingSafety::focusFlags(isSecure, element);
    return {.identity = element ? identity(*element) : fmt::format("{}:none", appPid),
            .editable = flags.editable,
            .password = flags.password,
            .pid = element && element->pid > 0 ? element->pid : appPid};
}

} // namespace tolvi::FocusReader
