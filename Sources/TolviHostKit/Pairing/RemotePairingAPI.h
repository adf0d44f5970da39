#pragma once

#include "TolviHostKit/Notices/Translator.h"
#include "TolviHostKit/Wire/HostRequest.h"

#include <array>
#include <set>

/// Approving a phone that wants to pair through the relay.
namespace tolvi::RemotePairingAPI {

inline constexpr std::array<std::string_view, 3> kinds{"iphone", "ipad", "android"};
inline constexpr std::array<std::string_view, 5> endReasons{"paired", "denied", "timeout", "cancelled", "revoked"};

struct Request {
    std::string id;
    std::string kind;
    std::optional<std::string> name;
    std::string sas; ///< The four digits that the phone shows too.
    int expiresInMs = 0;

    bool operator==(const Request&) const = default;
};

struct Pending {
    std::vector<Request> requests;
    std::optional<std::int64_t> gen; ///< The host's pairing generation.

    static Pending none() { return {}; }

    bool operator==(const Pending&) const = default;
};

/// One alert at a time. A request is offered once for as long as the host lists it.
class ConsentQueue {
public:
    /// The request to ask about, which counts as open from now on.
    std::optional<Request> next(const std::vector<Request>& requests);
    /// Forgets what the host no longer lists. True when that includes the open request, whose alert should close.
    bool update(const std::vector<Request>& requests);
    bool ended(std::string_view id) const { return open_ == id; }
    void closed() { open_.reset(); }

    const std::set<std::string>& shown() const { return shown_; }
    const std::optional<std::string>& open() const { return open_; }

    bool operator==(const ConsentQueue&) const = default;

private:
    std::set<std::string> shown_;
    std::optional<std::string> open_;
};

/// Tells when the pairing code on show belongs to another generation than the host's, once for each generation.
struct GenWatch {
    static constexpr Seconds minInterval = 3s;

    std::optional<std::int64_t> rotatedFor;
    std::optional<Seconds> lastRotation;

    bool shouldRotate(std::optional<std::int64_t> codeGen, std::optional<std::int64_t> polledGen, Seconds now);

    bool operator==(const GenWatch&) const = default;
};

bool isID(std::string_view text);
bool isSAS(std::string_view text);
/// "phone" for anything outside `kinds`.
std::string kind(std::optional<std::string_view> text);

std::optional<Pending> parse(std::string_view data);
/// A host without remote pairing (404) has nothing pending. Nothing when the reply says neither.
std::optional<Pending> classify(const HostReply& reply);
ConsentText consentText(const Request& request, const Translator& t);

std::optional<HostRequest> statusRequest(std::string_view endpoint, std::string_view ticket);
std::optional<HostRequest> answerRequest(std::string_view endpoint, std::string_view id, bool allow,
                                         std::string_view ticket);

} // namespace tolvi::RemotePairingAPI
