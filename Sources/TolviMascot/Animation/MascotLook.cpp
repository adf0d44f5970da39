#include "TolviMascot/Animation/MascotLook.h"

namespace tolvi {

MascotFace MascotFace::forBody(Rgb body) {
    constexpr Rgb white = 0xFFFFFF;
    constexpr Rgb night = 0x17122B;
    constexpr Rgb lavender = 0xC4B5FF;
    const double luminance = MascotRGB(body).luminance();
    const bool isLight = luminance > 0.6;
    const bool isVeryDark = luminance < 0.1;
    return {isLight ? night : white, isLight ? white : night, isVeryDark ? lavender : night};
}

MascotFace MascotFace::forColor(const MascotColor& color) {
    const MascotFace derived = forBody(color.body);
    return {color.eye.value_or(derived.eye), color.pupil.value_or(derived.pupil), color.ink.value_or(derived.ink)};
}

std::span<const MascotTheme> MascotThemes::all() {
    static const std::vector<MascotTheme> themes{
        {"halloween", 0xF28C28, {Prop::witchHat, Prop::pumpkin}},
        {"navidad", 0x7C5CFF, {Prop::santaHat}},
        {"navidad-verano", 0x7C5CFF, {Prop::santaHat, Prop::sunglasses}},
        {"verano", 0x4FA8F0, {Prop::sunglasses, Prop::sun}},
        {"invierno", 0x8FC8F2, {Prop::beanie, Prop::scarf, Prop::snow}},
    };
    return themes;
}

const MascotTheme* MascotThemes::find(std::optional<std::string_view> id) {
    for (const MascotTheme& theme : all()) {
        if (theme.id == id) return &theme;
    }
    return nullptr;
}

MascotLook::MascotLook(Rgb bodyColor, std::optional<MascotFace> ownFace, std::optional<std::string_view> themeID,
                       MascotMouth mouthStyle)
    : body(bodyColor), face(ownFace.value_or(MascotFace::forBody(bodyColor))), mouth(mouthStyle) {
    if (const MascotTheme* known = MascotThemes::find(themeID)) theme = known->id;
}

MascotLook MascotLook::standard() {
    return {TolviFaceColors::standard().body, std::nullopt, std::nullopt, MascotMouth::color};
}

MascotLook MascotLook::resolve(std::optional<std::string_view> colorID, std::optional<std::string_view> mouth,
                               std::chrono::month_day date, Hemisphere hemisphere) {
    const auto season = MascotSeasons::pick(date, hemisphere);
    auto color = MascotColors::find(colorID);
    if (!color) {
        const MascotTheme* theme = MascotThemes::find(season);
        const Rgb body = theme ? theme->body : standard().body;
        color = MascotColors::findByBody(body).value_or(MascotColor{.body = body});
    }
    return {color->body, MascotFace::forColor(*color), season,
            MascotMouths::parse(mouth.value_or("")).value_or(MascotMouth::color)};
}

} // namespace tolvi
