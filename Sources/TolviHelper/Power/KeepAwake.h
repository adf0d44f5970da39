#pragma once

#include "TolviBase/System/SerialQueue.h"
#include "TolviHelper/Power/PowerClient.h"

namespace tolvi {

/// Holds the power daemon from its start, and as the host's lines say from then on. Each outcome is a power line.
class KeepAwake {
public:
    explicit KeepAwake(PowerService& service) : client_(service) {}

    /// Until the input ends, the host goes or a termination signal comes.
    [[noreturn]] void run();

private:
    void hold(std::int64_t floor);
    void beat();
    void release();
    void report(bool isHolding, const std::string& reason = "");
    [[noreturn]] void end();

    PowerClient client_;
    SerialQueue queue_;
    Timer heartbeats_{queue_};
    bool isHolding_ = false;
};

} // namespace tolvi
