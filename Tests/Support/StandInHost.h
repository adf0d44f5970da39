#pragma once

#include "Support/TemporaryFolder.h"
#include "TolviBase/Values/Json.h"

namespace tolvi::test {

/// A test's hold on `Tests/Host/server.js`. It starts nothing: `path()` is a checkout for `TOLVI_REPO`, and whoever
/// launches the host from there, however often, gets one that behaves as set here.
///
/// A call is a method and a path without its query, "POST /api/screen/stop". An API call with a bad ticket gets 401.
/// Otherwise, until a test says more, it gets 200 and `{}`, but for the event stream, an upload (201) and the pairing
/// code, whose link is `pairingLink`.
class StandInHost : public TemporaryFolder {
public:
    static constexpr std::string_view pin = "482913";
    static constexpr std::string_view pairingLink = "tolvi://pair?t=0123456789abcdefABCD&n=Test%20Mac";

    /// Of the launches from now on.
    struct Behaviour {
        std::optional<std::string> banner; ///< Its standard output, with "{port}" for the port.
        std::optional<std::string> errors; ///< Its standard error.
        std::optional<int> exitCode;       ///< It exits before the banner.
        bool ignoresTerm = false;
        /// On an allowed screen request it runs the helper's stream into its receiver, and prints the figures.
        std::optional<int> sharesScreenSeconds;
    };

    struct Reply {
        int status = 200;
        std::string body = "{}";
        Json headers;

        Json toJson() const { return Json::object({{"status", status}, {"body", body}, {"headers", headers}}); }
    };

    struct Launch {
        int pid = 0;
        int port = 0;
        std::string input; ///< All of its standard input.
        Json arguments;
        Json environment;
    };

    struct Request {
        std::string call;
        std::string url;  ///< The path and query as they came.
        Json headers;     ///< By lower-case name.
        std::string body; ///< Only the start of a long one.
        std::int64_t size = 0;
        std::string sha256;
        bool accepted = false; ///< Its ticket was good, fresh and unused.
    };

    StandInHost();

    void behave(const Behaviour& behaviour);

    void reply(const std::string& call, std::string body, int status = 200);
    /// One for each request in turn, and the last from then on.
    void replyInTurn(const std::string& call, const std::vector<Reply>& replies);
    /// Requests go unanswered until a reply is set.
    void hold(const std::string& call) { replyInTurn(call, {}); }
    static std::string pairCodeReply(std::string_view code, std::string_view link = pairingLink, int generation = 1);

    // These wait in the host, in order, until an event stream is open.
    void pushEvent(std::string_view json);
    void pushBytes(std::string_view piece);
    void closeStream();

    // Oldest first, over all launches.
    std::vector<Launch> launches() const;
    std::vector<Request> requests() const;
    std::vector<Request> requests(std::string_view call) const;

private:
    void save() const;
    void spool(std::string_view content);
    std::vector<Json> records(std::string_view file) const;

    Behaviour behaviour_;
    Json replies_;
    int serial_ = 0;
};

} // namespace tolvi::test
