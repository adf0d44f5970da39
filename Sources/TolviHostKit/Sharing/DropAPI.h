#pragma once

#include "TolviHostKit/Wire/HostRequest.h"

/// Files that come from the phone, and files that go to it.
namespace tolvi::DropAPI {

enum class Action { reveal, open };
enum class Refusal { notAFile, tooLarge };

inline constexpr std::int64_t outboxMaxBytes = 1 << 30;

std::optional<HostRequest> actionRequest(std::string_view endpoint, std::string_view id, Action action,
                                         std::string_view ticket);

std::optional<Refusal> check(bool isRegularFile, std::int64_t size);
/// The file's bytes are the body, which the sender supplies.
std::optional<HostRequest> outboxRequest(std::string_view endpoint, std::string_view fileName, std::int64_t size,
                                         std::string_view ticket);

} // namespace tolvi::DropAPI
