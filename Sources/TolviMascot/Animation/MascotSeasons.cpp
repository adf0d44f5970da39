#include "TolviMascot/Animation/MascotSeasons.h"

#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Text.h"

#include <span>

#include <QLocale>
#include <QTimeZone>

namespace tolvi::MascotSeasons {
namespace {

// clang-format off
constexpr std::string_view southernCountries[] = {
    "AR", "BO", "BR", "CL", "PE", "PY", "UY", "AO", "BW", "LS", "MG", "MU", "MW", "MZ", "NA", "RE", "SZ", "ZA", "ZM",
    "ZW", "AU", "FJ", "NC", "NZ", "PF", "SB", "TO", "VU", "WS",
};

// In these two lists, an entry that ends in a slash is a prefix.
constexpr std::string_view southernTimeZones[] = {
    "America/Santiago", "America/Punta_Arenas", "Pacific/Easter", "Chile/", "America/Argentina/",
    "America/Buenos_Aires", "America/Cordoba", "America/Catamarca", "America/Jujuy", "America/Mendoza",
    "America/Montevideo", "America/Asuncion", "America/La_Paz", "America/Lima", "America/Sao_Paulo", "America/Bahia",
    "America/Fortaleza", "America/Recife", "America/Maceio", "America/Belem", "America/Manaus", "America/Cuiaba",
    "America/Campo_Grande", "America/Porto_Velho", "America/Rio_Branco", "America/Araguaina", "America/Noronha",
    "America/Santarem", "America/Eirunepe", "Brazil/", "Africa/Johannesburg", "Africa/Maputo", "Africa/Harare",
    "Africa/Lusaka", "Africa/Windhoek", "Africa/Gaborone", "Africa/Maseru", "Africa/Mbabane", "Africa/Luanda",
    "Africa/Blantyre", "Indian/Antananarivo", "Indian/Mauritius", "Indian/Reunion", "Australia/", "Antarctica/",
    "Pacific/Auckland", "Pacific/Chatham", "Pacific/Fiji", "Pacific/Noumea", "Pacific/Tahiti", "Pacific/Tongatapu",
    "Pacific/Apia", "Pacific/Efate", "Pacific/Guadalcanal", "NZ",
};
constexpr std::string_view geographicTimeZones[] = {
    "Africa/", "America/", "Antarctica/", "Asia/", "Atlantic/", "Australia/", "Europe/", "Indian/", "Pacific/",
    "Brazil/", "Chile/", "NZ",
};
// clang-format on

bool isListed(std::string_view zone, std::span<const std::string_view> list) {
    return std::ranges::any_of(
        list, [&](std::string_view entry) { return entry.ends_with('/') ? zone.starts_with(entry) : zone == entry; });
}

} // namespace

bool isGeographic(std::string_view zone) {
    return isListed(zone, geographicTimeZones);
}

bool isSouthern(std::string_view zone) {
    return isListed(zone, southernTimeZones);
}

Hemisphere hemisphere(std::optional<std::string_view> timeZone, std::optional<std::string_view> region) {
    const bool south = timeZone && isGeographic(*timeZone)
                           ? isSouthern(*timeZone)
                           : region && contains(southernCountries, Text::uppercased(*region));
    return south ? Hemisphere::south : Hemisphere::north;
}

Hemisphere currentHemisphere(const QTimeZone& timeZone, const QLocale& locale) {
    return hemisphere(timeZone.id().toStdString(), QLocale::territoryToCode(locale.territory()).toStdString());
}

std::optional<std::string_view> pick(std::chrono::month_day date, Hemisphere hemisphere) {
    using namespace std::chrono;
    const bool north = hemisphere == Hemisphere::north;
    if (date >= October / 20 && date <= November / 2) return "halloween";
    if (date >= December / 1) return north ? "navidad" : "navidad-verano";
    if (date >= June / 21 && date <= September / 22) return north ? "verano" : "invierno";
    if (date <= March / 20) return north ? "invierno" : "verano";
    return std::nullopt;
}

} // namespace tolvi::MascotSeasons
