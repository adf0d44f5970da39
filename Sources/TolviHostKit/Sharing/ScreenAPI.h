#pragma once

#include "TolviHostKit/Events/HostEvent.h"
#include "TolviHostKit/Notices/Translator.h"
#include "TolviHostKit/Wire/HostRequest.h"

#include <set>

namespace tolvi::ScreenAPI {

struct Status {
    enum class State { consent, starting, streaming, other };

    struct Active {
        State state = State::other;
        HostEvent::Via via = HostEvent::Via::wifi;
        std::string kind;
        std::optional<std::string> name;
        std::optional<double> fps;
        std::optional<double> latencyMs;

        bool operator==(const Active&) const = default;
    };

    /// A device to which sharing can be started.
    struct Phone {
        std::string id;
        HostEvent::Via via = HostEvent::Via::wifi;
        std::string kind;

        bool operator==(const Phone&) const = default;
    };

    struct Pending {
        std::string id;
        std::string kind;
        std::optional<std::string> name; ///< Only of a verified device: a stranger could call itself anything.
        HostEvent::Via via = HostEvent::Via::wifi;
        std::optional<std::string> fingerprint;
        bool verified = false; ///< It was once connected by cable.
        bool phone = false;    ///< The host can remember the answer.

        bool operator==(const Pending&) const = default;
    };

    bool available = false;
    std::optional<Active> active;
    std::vector<Phone> phones;
    std::vector<Pending> pending;

    bool sharing() const;
    std::vector<std::string> pendingIds() const;

    bool operator==(const Status&) const = default;
};

/// Offers each request once, the oldest first, and none while an alert is open.
class ConsentQueue {
public:
    std::optional<Status::Pending> next(const std::vector<Status::Pending>& pending, bool alertOpen);
    const std::set<std::string>& shown() const { return shown_; }

private:
    std::set<std::string> shown_;
};

/// An item with a bad id is dropped; a key of the wrong JSON type rejects the reply.
std::optional<Status> parse(std::string_view data);
ConsentText consentText(const Status::Pending& pending, const Translator& t);

std::optional<HostRequest> statusRequest(std::string_view endpoint, std::string_view ticket);
std::optional<HostRequest> startRequest(std::string_view endpoint, std::optional<std::string_view> phone,
                                        std::string_view ticket);
std::optional<HostRequest> stopRequest(std::string_view endpoint, std::string_view ticket);
std::optional<HostRequest> consentRequest(std::string_view endpoint, std::string_view id, bool allow, bool remember,
                                          std::string_view ticket);

} // namespace tolvi::ScreenAPI
