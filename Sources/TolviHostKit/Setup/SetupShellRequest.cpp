#include "TolviHostKit/Setup/SetupShellRequest.h"

#include "TolviHostKit/Wire/WireText.h"

namespace tolvi {

std::optional<SetupShellRequest> SetupShellRequest::parse(const Json& body) {
    constexpr std::array names{"login", "permissions",    "request", "secrets",
                               "state", "openLoginItems", "move",    "relaunch"};
    const auto op = WireText::caseNamed<Op>(body["op"].string().value_or(""), names);
    if (!op) return std::nullopt;
    switch (*op) {
    case Op::login:
        if (const auto enabled = body["enabled"].boolean()) return SetupShellRequest{.op = *op, .enabled = *enabled};
        return std::nullopt;
    case Op::permissions:
        if (const Json& helper = body["helperScreen"]; helper.isNull() || helper.boolean().has_value()) {
            return SetupShellRequest{.op = *op, .helperScreen = helper.boolean()};
        }
        return std::nullopt;
    case Op::request:
        if (const auto permission = MacPermissions::parse(body["id"].string().value_or(""))) {
            return SetupShellRequest{.op = *op, .permission = *permission};
        }
        return std::nullopt;
    case Op::secrets:
        if (const auto visible = body["visible"].boolean()) return SetupShellRequest{.op = *op, .visible = *visible};
        return std::nullopt;
    default: return SetupShellRequest{.op = *op};
    }
}

} // namespace tolvi
