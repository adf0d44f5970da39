#pragma once

#include "TolviHostKit/Notices/Translator.h"
#include "TolviHostKit/Wire/HostRequest.h"

/// Approving a phone that was plugged in.
namespace tolvi::CableConsentAPI {

struct Request {
    std::string id;
    std::optional<std::string> name;
    std::string code; ///< The phone shows it too.

    bool operator==(const Request&) const = default;
};

bool isCode(std::string_view text);

std::optional<std::vector<Request>> parse(std::string_view data);
/// A host without cable consent (404) has nothing waiting. Nothing when the reply says neither.
std::optional<std::vector<Request>> classify(const HostReply& reply);
ConsentText consentText(const Request& request, const Translator& t);

std::optional<HostRequest> statusRequest(std::string_view endpoint, std::string_view ticket);
std::optional<HostRequest> answerRequest(std::string_view endpoint, std::string_view id, bool allow,
                                         std::string_view ticket);

} // namespace tolvi::CableConsentAPI
