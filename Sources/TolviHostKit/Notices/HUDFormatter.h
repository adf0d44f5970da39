#pragma once

#include "TolviHostKit/Events/HostEvent.h"
#include "TolviHostKit/Notices/Translator.h"

#include <initializer_list>

namespace tolvi {

struct HUDMessage {
    std::string symbol;
    std::string text;

    bool operator==(const HUDMessage&) const = default;
};

/// The short texts of host events and sharing states.
namespace HUDFormatter {

using Name = std::optional<std::string>;

inline constexpr std::string_view separator = " · ";

// Filling is one pass: a value that holds "%@" stays as it is. A value with no placeholder is appended after a blank.

/// Every "%@" takes the value.
std::string fill(std::string_view pattern, std::string_view value);
/// Each "%@" takes the next value, and "%2$@" the second.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values);

std::string deviceName(std::string_view kind, const Translator& t);
/// The name, or failing that the device's kind.
std::string chosenName(std::string_view kind, const Name& name, const Translator& t);
std::string linkName(HostEvent::Via via, const Translator& t);
std::string dropSymbol(std::string_view kind);

HUDMessage message(const HostEvent& event, const Translator& t);

HUDMessage sharing(std::string_view kind, const Name& name, HostEvent::Via via, const Translator& t);
HUDMessage listening(std::string_view kind, HostEvent::Via via, const Translator& t);
HUDMessage microphone(std::string_view kind, const Name& name, HostEvent::Via via, bool muted, const Translator& t);
HUDMessage camera(std::string_view kind, const Name& name, HostEvent::Via via, const Translator& t);
HUDMessage agentScreen(HostEvent::AgentState state, const Name& client, const Translator& t);

std::string screenAsks(std::string_view name, const Translator& t);
std::string remotePairAsk(std::string_view name, std::string_view sas, const Translator& t);
std::string termOpen(std::string_view name, const Translator& t);
std::string termAsks(std::string_view name, const Translator& t);
std::string permissionAsks(std::string_view name, const Translator& t);

} // namespace HUDFormatter
} // namespace tolvi
