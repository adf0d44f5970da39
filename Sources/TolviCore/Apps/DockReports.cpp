#include "TolviCore/Apps/DockReports.h"

#include "TolviBase/Values/Collections.h"

namespace tolvi {

std::optional<DockAutohideRequest> DockAutohideRequest::parse(Arguments words) {
    if (words.size() == 1 && words[0] == "get") return DockAutohideRequest{};
    if (words.size() != 2 || words[0] != "set" || !isOneOf(words[1], {"0", "1"})) return std::nullopt;
    return DockAutohideRequest{words[1] == "1"};
}

Json DockAutohideReport::toJson() const {
    return Json::object({{"autohide", autohide}, {"method", method}});
}

Json DockBadgeRow::toJson() const {
    return Json::object({{"bundleId", bundleId}, {"path", path}, {"label", label}});
}

Json DockBadgeReport::toJson() const {
    return Json::object({{"available", !reason}, {"reason", reason}, {"complete", complete}, {"badges", badges}});
}

} // namespace tolvi
