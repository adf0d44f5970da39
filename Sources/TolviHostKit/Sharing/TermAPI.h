#pragma once

#include "TolviHostKit/Events/HostEvent.h"
#include "TolviHostKit/Wire/HostRequest.h"

/// Approving a phone that wants to open terminals.
namespace tolvi::TermAPI {

enum class Answer { full, once, deny };

bool isID(std::string_view text);
bool isCode(std::string_view text);

std::optional<HostRequest> answerRequest(std::string_view endpoint, const HostEvent::TermAsk& ask, Answer answer,
                                         std::string_view ticket);
std::optional<HostRequest> disconnectAllRequest(std::string_view endpoint, std::string_view ticket);

} // namespace tolvi::TermAPI
