#pragma once

#include "TolviBase/System/Clock.h"

#include <atomic>
#include <string>
#include <thread>

namespace tolvi::test {

/// The display of a throw-away desktop over TCP on the loopback interface, as a client on another machine reaches a
/// display. It relays each connection to the server's local socket, so that the server's access rules are those of a
/// local client and no port but the loopback one is opened.
///
/// It can also play a server that fails: one that refuses every connection, or one that stops answering or breaks off
/// at a chosen time after the first connection came, on every connection then open or still to come.
class TcpDisplay {
public:
    struct Fault {
        enum class Kind { none, stall, cut, refuse };
        Kind kind = Kind::none;
        /// From the first connection's coming; a stall at once is a server that never answers.
        Seconds after{};
    };

    /// For the display `local`, such as ":5".
    explicit TcpDisplay(const std::string& local);
    TcpDisplay(const std::string& local, Fault fault);
    TcpDisplay(const TcpDisplay&) = delete;
    TcpDisplay& operator=(const TcpDisplay&) = delete;
    ~TcpDisplay();

    /// Such as "127.0.0.1:5", for DISPLAY.
    const std::string& name() const { return name_; }
    /// The connections that came, and those that the fault has struck.
    int connections() const { return connections_; }
    int struck() const { return struck_; }

private:
    void relay();

    Fault fault_;
    std::atomic<int> connections_ = 0;
    std::atomic<int> struck_ = 0;
    std::string name_;
    std::string socketPath_;
    int listener_ = -1;
    int stop_[2] = {-1, -1};
    std::thread thread_;
};

} // namespace tolvi::test
