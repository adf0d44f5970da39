#pragma once

#include "TolviBase/System/Clock.h"
#include "TolviHostKit/Events/HostEvent.h"
#include "TolviHostKit/Events/SSEParser.h"

namespace tolvi {

/// Turns the body of one event stream into events. The parser's line limit depends on where chunks end, so it is fed
/// by lines, and the result is the same however the network cuts the body.
class HostEventReader {
public:
    std::vector<HostEvent> feed(std::string_view chunk);

private:
    SSEParser parser_;
    std::string line_;
};

/// The wait before the next attempt at the stream: 1 s after one that the host accepted, else doubling up to 16 s.
class ReconnectDelay {
public:
    Seconds next(bool wasAccepted);

private:
    static constexpr Seconds first = 1s;
    static constexpr Seconds longest = 16s;

    Seconds delay_ = first;
};

} // namespace tolvi
