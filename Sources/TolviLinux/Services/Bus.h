#pragma once

#include "TolviBase/System/SerialQueue.h"
#include "TolviLinux/Services/BusMessage.h"

#include <list>
#include <mutex>

struct sd_bus;

namespace tolvi {

/// One interface of one object on a bus.
struct BusObject {
    std::string service;
    std::string path;
    std::string interface;
    bool mayStart = false; ///< Whether a call starts the service when it is not running.
};

/// A method call, made by `Bus::callAll`.
struct BusCall {
    BusObject object;
    std::string method;
    std::string signature;
    Json::Array values;

    /// Properties.Get of one property of the object's interface.
    static BusCall property(const BusObject& object, const std::string& name);
};

struct BusReply {
    std::string error; ///< The error's name; empty on success.
    Json::Array values;

    explicit operator bool() const { return error.empty(); }
    /// Null when there is no such value.
    Json value(std::size_t index = 0) const { return index < values.size() ? values[index] : Json(); }
};

/// A D-Bus connection, opened on first use and again after it has broken. Without a bus every call fails at once.
/// Any thread may call it. BusMessage.h says how values are written.
class Bus {
public:
    enum class Kind { session, system };
    using SignalHandler = std::function<void(const Json::Array& values)>;

    static constexpr Seconds defaultTimeout = 2s;
    /// The error of a call that has had no answer within its time.
    static constexpr const char* noReply = "org.freedesktop.DBus.Error.NoReply";

    explicit Bus(Kind kind) : kind_(kind) {}
    explicit Bus(std::string address) : address_(std::move(address)) {}
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;
    ~Bus();

    BusReply call(const BusObject& object, const std::string& method, std::string_view signature = "",
                  const Json::Array& values = {}, Seconds timeout = defaultTimeout);
    /// Sends a call whose answer nobody awaits, and returns once it is written. False when it cannot be.
    bool send(const BusObject& object, const std::string& method, std::string_view signature = "",
              const Json::Array& values = {});
    /// Sends them all before it waits for the first answer, so that they cost one round trip rather than one each.
    /// The answers in the same order, each an error when it has not come within `timeout`.
    std::vector<BusReply> callAll(const std::vector<BusCall>& calls, Seconds timeout = defaultTimeout);
    /// Null when it cannot be read.
    Json property(const BusObject& object, const std::string& name, Seconds timeout = defaultTimeout);
    /// An object of all the interface's properties, or null.
    Json properties(const BusObject& object, Seconds timeout = defaultTimeout);

    /// Calls `handler` on `queue` for each such signal, for the life of this connection. An empty service or path
    /// matches any. All handlers use one queue, which must have stopped before the bus is destroyed.
    bool onSignal(SerialQueue& queue, const BusObject& sender, const std::string& name, SignalHandler handler);

private:
    struct Match {
        Bus& bus;
        SignalHandler handler;
    };

    sd_bus* connection();
    /// Brings a new connection up to where the bus has answered its greeting. False when it cannot be, in time.
    bool awaitGreeting(Deadline deadline);
    /// Writes what is queued. False when it cannot be, in time.
    bool flush(Deadline deadline);
    void dispatch();

    Kind kind_ = Kind::session;
    std::string address_;
    std::mutex mutex_;
    sd_bus* bus_ = nullptr;
    SerialQueue* queue_ = nullptr;
    std::list<Match> matches_;
    std::optional<ReadWatch> incoming_;
};

} // namespace tolvi
