#pragma once

#include <chrono>
#include <optional>
#include <string_view>

class QLocale;
class QTimeZone;

namespace tolvi {

enum class Hemisphere { north, south };

namespace MascotSeasons {

/// Whether the time zone names a place, unlike UTC.
bool isGeographic(std::string_view zone);
bool isSouthern(std::string_view zone);

/// A geographic time zone decides alone; else the region does.
Hemisphere hemisphere(std::optional<std::string_view> timeZone, std::optional<std::string_view> region);
Hemisphere currentHemisphere(const QTimeZone& timeZone, const QLocale& locale);

/// The id of the theme for a day of the user's calendar. Most of spring and autumn has none.
std::optional<std::string_view> pick(std::chrono::month_day date, Hemisphere hemisphere);

} // namespace MascotSeasons
} // namespace tolvi
