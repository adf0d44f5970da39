#pragma once

#include "TolviHostKit/Events/HostEvent.h"
#include "TolviHostKit/Notices/Translator.h"
#include "TolviHostKit/Wire/HostRequest.h"

/// A phone playing this computer's sound.
namespace tolvi::ListenAPI {

struct Status {
    enum class State { consent, starting, streaming, held, other };

    struct Active {
        State state = State::other;
        HostEvent::Via via = HostEvent::Via::wifi;
        std::string kind;
        std::optional<std::string> name;
        bool muted = false; ///< The computer's own output is.
        std::optional<std::string> codec;
        std::optional<double> latencyMs;

        bool operator==(const Active&) const = default;
    };

    struct Pending {
        std::string id;
        HostEvent::Via via = HostEvent::Via::wifi;
        std::string kind;
        std::optional<std::string> name;
        bool phone = false; ///< The host can remember the answer.

        bool operator==(const Pending&) const = default;
    };

    bool available = false;
    std::optional<Active> active;
    std::vector<Pending> pending;

    bool listening() const { return active && active->state != State::consent && active->state != State::other; }

    bool operator==(const Status&) const = default;
};

/// An item with a bad id is dropped; a key of the wrong JSON type rejects the reply.
std::optional<Status> parse(std::string_view data);
std::string consentTitle(const Status::Pending& pending, const Translator& t);

std::optional<HostRequest> statusRequest(std::string_view endpoint, std::string_view ticket);
std::optional<HostRequest> stopRequest(std::string_view endpoint, std::string_view ticket);
std::optional<HostRequest> consentRequest(std::string_view endpoint, std::string_view id, bool allow, bool remember,
                                          std::string_view ticket);

} // namespace tolvi::ListenAPI
