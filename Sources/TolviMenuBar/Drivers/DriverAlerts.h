#pragma once

#include "TolviBase/Values/Text.h"
#include "TolviMenuBar/Overlays/Alerts.h"

namespace tolvi::DriverAlerts {

inline Alert news(std::string title, std::string body = {}) {
    return {.title = std::move(title), .body = std::move(body), .style = Alert::Style::informational};
}

inline Alert failure(std::string title, std::string_view details) {
    constexpr std::size_t detailsMax = 300;
    return {.title = std::move(title), .body = Text::prefix(details, detailsMax)};
}

} // namespace tolvi::DriverAlerts
