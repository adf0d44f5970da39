#pragma once

#include "TolviHostKit/Events/HostEvent.h"
#include "TolviHostKit/Pairing/RemotePairingAPI.h"
#include "TolviMenuBar/Consent/ConsentAlert.h"
#include "TolviMenuBar/Consent/HostPoll.h"

namespace tolvi {

struct AppContext;

/// Mirrors the host's list of phones that want to pair: one alert at a time, which closes unanswered when its request
/// leaves the list. A poll that fails changes nothing.
class PairingConsent {
public:
    virtual ~PairingConsent() = default;

    void start() { poll_.start(); }
    void stop() { poll_.stop(); }

protected:
    using Request = RemotePairingAPI::Request;

    PairingConsent(AppContext& context, HostPoll::Builder statusRequest,
                   decltype(&RemotePairingAPI::answerRequest) answerRequest);

    /// Nothing when the reply does not say.
    virtual std::optional<std::vector<Request>> read(const HostReply& reply) = 0;
    virtual ConsentAlert question(const Request& request) const = 0;

    void withdraw(std::string_view id);
    void refresh() { poll_.refresh(); }
    AppContext& context() { return context_; }

private:
    void apply(const std::vector<Request>& requests);

    AppContext& context_;
    decltype(&RemotePairingAPI::answerRequest) answerRequest_;
    RemotePairingAPI::ConsentQueue queue_;
    OpenAlert alert_;
    HostPoll poll_;
};

/// For phones that are plugged in.
class CableConsent final : public PairingConsent {
public:
    explicit CableConsent(AppContext& context);

private:
    std::optional<std::vector<Request>> read(const HostReply& reply) override;
    ConsentAlert question(const Request& request) const override;
};

/// For phones that come through the relay. It also renews a pairing code that the host has left behind.
class RemotePairing final : public PairingConsent {
public:
    explicit RemotePairing(AppContext& context);

    void handle(const HostEvent& event);

private:
    std::optional<std::vector<Request>> read(const HostReply& reply) override;
    ConsentAlert question(const Request& request) const override;

    RemotePairingAPI::GenWatch genWatch_;
};

} // namespace tolvi
