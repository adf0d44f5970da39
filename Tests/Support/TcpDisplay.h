#pragma once

#include <string>
#include <thread>

namespace tolvi::test {

/// The display of a throw-away desktop over TCP on the loopback interface, as a client on another machine reaches a
/// display. It relays each connection to the server's local socket, so that the server's access rules are those of a
/// local client and no port but the loopback one is opened.
class TcpDisplay {
public:
    /// For the display `local`, such as ":5".
    explicit TcpDisplay(const std::string& local);
    TcpDisplay(const TcpDisplay&) = delete;
    TcpDisplay& operator=(const TcpDisplay&) = delete;
    ~TcpDisplay();

    /// Such as "127.0.0.1:5", for DISPLAY.
    const std::string& name() const { return name_; }

private:
    void relay();

    std::string name_;
    std::string socketPath_;
    int listener_ = -1;
    int stop_[2] = {-1, -1};
    std::thread thread_;
};

} // namespace tolvi::test
