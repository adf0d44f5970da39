#include "TolviHostKit/Events/SSEParser.h"

#include "TolviBase/Values/Text.h"

#include <utility>

namespace tolvi {

std::vector<std::string> SSEParser::feed(std::string_view chunk) {
    std::vector<std::string> events;
    std::string_view rest = buffer_.append(chunk);
    for (auto end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!std::exchange(dropping_, false)) consume(line, events);
    }
    if (rest.size() > lineMax) {
        rest = {};
        dropping_ = true;
    }
    buffer_.erase(0, buffer_.size() - rest.size());
    return events;
}

void SSEParser::consume(std::string_view line, std::vector<std::string>& events) {
    if (line.empty() && !data_.empty()) {
        data_.pop_back();
        events.push_back(std::exchange(data_, {}));
    }
    constexpr std::string_view field = "data:";
    if (line != "data" && !line.starts_with(field)) return;
    line.remove_prefix(std::min(field.size(), line.size()));
    if (line.starts_with(' ')) line.remove_prefix(1);
    data_.append(Text::repaired(line)).push_back('\n');
    if (data_.size() > eventMax) data_ = std::string();
}

} // namespace tolvi
