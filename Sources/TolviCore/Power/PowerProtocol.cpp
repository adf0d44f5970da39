#include "TolviCore/Power/PowerProtocol.h"

namespace tolvi::PowerProtocol {

std::optional<Call> Call::parse(std::string_view line) {
    const Json fields = Json::parse(line).value_or(nullptr);
    if (fields["type"] == "heartbeat") return Call{Kind::heartbeat};
    if (fields["type"] == "release") return Call{Kind::release};
    const auto floor = fields["floor"].integer();
    if (fields["type"] != "hold" || !floor) return std::nullopt;
    return Call{Kind::hold, *floor};
}

Json Call::toJson() const {
    if (kind == Kind::hold) return Json::object({{"type", "hold"}, {"floor", floor}});
    return Json::object({{"type", kind == Kind::heartbeat ? "heartbeat" : "release"}});
}

std::optional<Reply> Reply::parse(std::string_view line) {
    const Json fields = Json::parse(line).value_or(nullptr);
    const auto ok = fields["ok"].boolean();
    if (!ok) return std::nullopt;
    return Reply{*ok, fields["reason"].string().value_or("")};
}

Json Reply::toJson() const {
    return Json::object({{"ok", ok}, {"reason", reason}});
}

} // namespace tolvi::PowerProtocol
