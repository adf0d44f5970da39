#include "TolviHostKit/Update/CodeSignature.h"

#include "TolviBase/Values/Text.h"

namespace tolvi {

CodeSignature CodeSignature::parse(std::string_view report) {
    std::string text(report);
    for (const char* lineBreak : {"\r", "\v", "\f", "\u0085", "\u2028", "\u2029"})
        text = Text::replaced(text, lineBreak, "\n");

    CodeSignature signature;
    for (const std::string_view line : Text::split(text, '\n')) {
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string key = Text::trimmedOfBlanks(line.substr(0, equals));
        const std::string value = Text::trimmedOfBlanks(line.substr(equals + 1));
        if (key == "Identifier") signature.identifier = value;
        if (key == "TeamIdentifier")
            signature.team = value.empty() || value == "not set" ? std::nullopt : std::optional(value);
        if (key == "Authority") signature.authorities.push_back(value);
        if (key == "Signature" && value == "adhoc") signature.adhoc = true;
    }
    return signature;
}

bool CodeSignature::isDeveloperID(std::string_view releaseAuthority) const {
    return !adhoc && team && !authorities.empty() && authorities.front().starts_with(releaseAuthority) &&
           authorities.front().ends_with("(" + *team + ")");
}

} // namespace tolvi
