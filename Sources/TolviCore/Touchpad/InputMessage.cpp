#include "TolviCore/Touchpad/InputMessage.h"

#include "TolviBase/Values/Text.h"

#include <algorithm>

namespace tolvi::InputMessage {
namespace {

constexpr int maxDistance = 2048;
constexpr int maxZoomSteps = 8;
constexpr std::size_t maxTextUnits = 1024;
constexpr std::size_t maxTargetDigits = 16;

struct NamedKey {
    std::string_view name;
    KeyCode code;
    bool mayMoveFocus;
};

constexpr NamedKey keys[] = {
    {"Backspace", 51, false}, {"Delete", 117, false},    {"Enter", 36, true},        {"Tab", 48, true},
    {"Escape", 53, true},     {"ArrowLeft", 123, false}, {"ArrowRight", 124, false}, {"ArrowDown", 125, true},
    {"ArrowUp", 126, true},   {"Home", 115, false},      {"End", 119, false},
};

std::optional<int> bounded(const Json& value, int limit) {
    const auto number = value.wholeNumber();
    if (!number || *number < -limit || *number > limit) return std::nullopt;
    return static_cast<int>(*number);
}

std::optional<std::string> targetOf(const Json& fields) {
    const std::string target = fields["target"].string().value_or("0");
    const bool isRevision = !target.empty() && target.size() <= maxTargetDigits && target.front() != '0' &&
                            std::ranges::all_of(target, Ascii::isDigit);
    return isRevision ? std::optional(target) : std::nullopt;
}

template <class Motion>
std::optional<Message> motion(const Json& fields) {
    const auto dx = bounded(fields["dx"], maxDistance);
    const auto dy = bounded(fields["dy"], maxDistance);
    if (!dx || !dy) return std::nullopt;
    return Motion{*dx, *dy};
}

std::optional<Message> zoom(const Json& fields) {
    const int steps = bounded(fields["steps"], maxZoomSteps).value_or(0);
    if (steps == 0) return std::nullopt;
    return Zoom{steps};
}

std::optional<Message> button(const Json& fields) {
    const bool right = fields["button"] == "right";
    const auto down = fields["down"].boolean();
    if (!down || !(right || fields["button"] == "left")) return std::nullopt;
    return Button{right, *down};
}

std::optional<Message> text(const Json& fields) {
    const auto target = targetOf(fields);
    const std::string content = fields["text"].string().value_or("");
    if (!target || content.empty() || tolvi::Text::utf16Length(content) > maxTextUnits) return std::nullopt;
    return Text{*target, content};
}

std::optional<Message> key(const Json& fields) {
    const auto target = targetOf(fields);
    const auto* named = std::ranges::find(keys, fields["key"].string().value_or(""), &NamedKey::name);
    if (!target || named == std::end(keys)) return std::nullopt;
    return Key{*target, named->code, named->mayMoveFocus};
}

std::optional<Message> gesture(const Json& fields) {
    if (!fields.hasOnlyKeys({"type", "gesture"})) return std::nullopt;
    return parseGesture(fields["gesture"].string().value_or(""));
}

} // namespace

std::optional<Message> decode(std::string_view line) {
    if (line.size() > maxLine) return std::nullopt;
    const Json fields = Json::parse(line).value_or(nullptr);
    const std::string type = fields["type"].string().value_or("");
    if (type == "ping") return Request::ping;
    if (type == "release") return Request::release;
    if (type == "focus") return Request::focus;
    if (type == "move") return motion<Move>(fields);
    if (type == "scroll") return motion<Scroll>(fields);
    if (type == "zoom") return zoom(fields);
    if (type == "button") return button(fields);
    if (type == "text") return text(fields);
    if (type == "key") return key(fields);
    if (type == "gesture") return gesture(fields);
    return std::nullopt;
}

} // namespace tolvi::InputMessage
