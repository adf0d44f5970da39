#include "TolviHostKit/Events/HostEventReader.h"

#include <algorithm>

namespace tolvi {

std::vector<HostEvent> HostEventReader::feed(std::string_view chunk) {
    std::vector<HostEvent> events;
    for (const char byte : chunk) {
        line_ += byte;
        if (byte != '\n' && line_.size() < SSEParser::lineMax) continue;
        for (const std::string& text : parser_.feed(line_)) {
            if (auto event = HostEvent::parse(text)) events.push_back(std::move(*event));
        }
        line_.clear();
    }
    return events;
}

Seconds ReconnectDelay::next(bool wasAccepted) {
    const Seconds wait = wasAccepted ? first : delay_;
    delay_ = std::min(2 * wait, longest);
    return wait;
}

} // namespace tolvi
