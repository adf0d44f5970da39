#include "TolviCore/Windows/BrowserMarks.h"

#include <algorithm>

namespace tolvi::BrowserMarks {

bool isPrivateClass(std::string_view instance) {
    return instance.ends_with("(Private Window)");
}

bool isPrivateCommand(std::span<const std::string> arguments) {
    constexpr std::string_view longOptions[] = {"--incognito-mode", "--private-instance"};
    // The program's own name comes first; options may be grouped, as "-pi".
    for (const std::string& argument : arguments.subspan(std::min<std::size_t>(1, arguments.size()))) {
        if (argument == "--") return false;
        if (std::ranges::find(longOptions, argument) != std::end(longOptions)) return true;
        const bool isShortGroup = argument.size() > 1 && argument[0] == '-' && argument[1] != '-' &&
                                  std::ranges::all_of(argument.substr(1), [](char c) { return c >= 'a' && c <= 'z'; });
        if (isShortGroup && argument.find_first_of("ip") != std::string::npos) return true;
    }
    return false;
}

} // namespace tolvi::BrowserMarks
