#include "TolviHostKit/Events/HostEvent.h"

#include "TolviBase/Values/Text.h"
#include "TolviHostKit/Wire/WireText.h"

#include <unicode/uchar.h>

namespace tolvi {
namespace {

bool separatesWords(char32_t scalar) {
    return WireText::isControlOrFormat(scalar) || (scalar >= 0x2028 && scalar <= 0x202F) ||
           (scalar >= 0x2060 && scalar <= 0x206F) || u_isUWhiteSpace(static_cast<UChar32>(scalar));
}

} // namespace

bool DropNotice::isID(std::string_view text) {
    return WireText::isRun(text, 24, 24, Ascii::isLowerHex);
}

bool HostEvent::isSilent() const {
    return is<MicDriver, CameraDriver, RemotePairEnded, TermStarted, TermStopped, TermState, TermApproval,
              TermApprovalEnded, PermissionHelp, AgentScreen, UpdateInstall>();
}

std::optional<std::string> HostEvent::clean(std::optional<std::string_view> text, std::size_t max) {
    std::u32string line;
    for (const char32_t scalar : Text::toScalars(text.value_or(""))) {
        if (!separatesWords(scalar)) {
            line += scalar;
        } else if (!line.empty() && line.back() != U' ') {
            line += U' ';
        }
    }
    std::string result = Text::prefix(Text::fromScalars(line), max);
    if (result.ends_with(' ')) result.pop_back();
    if (result.empty()) return std::nullopt;
    return result;
}

HostEvent::Via HostEvent::viaNamed(std::optional<std::string_view> text) {
    if (text == "usb") return Via::usb;
    return text == "remote" ? Via::remote : Via::wifi;
}

} // namespace tolvi
