#include "TolviMascot/Face/TolviFaceColors.h"

#include <algorithm>

namespace tolvi {
namespace {

constexpr Rgb white = 0xFFFFFF;
constexpr Rgb night = 0x17122B;
constexpr Rgb black = 0x0E0B1A;
constexpr Rgb lavender = 0xC4B5FF;
constexpr Rgb pale = TolviFaceColors::monoDefault;

constexpr auto presets = std::to_array<TolviFaceColors>({
    {"morado", 0x7C5CFF, lavender, white, night, night, lavender},
    {"menta", 0x3FCF98, night, white, night, night, pale},
    {"celeste", 0x4FA8F0, night, white, night, night, pale},
    {"amarillo", 0xF5B83D, night, white, night, night, pale},
    {"coral", 0xF2656F, night, white, night, night, pale},
    {"grafito", 0x2E2A3D, lavender, white, night, black, lavender},
    {"rosa", 0xFF8FC7, night, white, night, night, pale},
    {"naranjo", 0xFF8A3D, night, white, night, night, pale},
    {"bosque", 0x2F8F5B, 0xB8EBCF, white, night, night, pale},
    {"marino", 0x26388A, 0xA9B8FF, white, night, black, lavender},
    {"lavanda", 0xB9A6FF, night, white, night, night, lavender},
    {"nube", 0xEEF0F7, 0x7C5CFF, night, white, night, lavender},
});

constexpr MascotColor pickerColor(const TolviFaceColors& preset) {
    if (preset.id == "grafito" || preset.id == "marino") return {.id = preset.id, .body = preset.body, .ink = lavender};
    if (preset.id == "nube") return {.id = preset.id, .body = preset.body, .eye = night, .pupil = white};
    return {.id = preset.id, .body = preset.body};
}

constexpr auto pickerColors = [] {
    std::array<MascotColor, presets.size()> colors{};
    std::ranges::transform(presets, colors.begin(), pickerColor);
    return colors;
}();

} // namespace

std::optional<MascotMouth> MascotMouths::parse(std::string_view text) {
    for (const MascotMouth mouth : all) {
        if (rawValue(mouth) == text) return mouth;
    }
    return std::nullopt;
}

std::string_view MascotMouths::rawValue(MascotMouth mouth) {
    return mouth == MascotMouth::mono ? "mono" : "color";
}

std::span<const TolviFaceColors> TolviFaceColors::all() {
    return presets;
}

TolviFaceColors TolviFaceColors::standard() {
    return presets.front();
}

TolviFaceColors TolviFaceColors::find(std::optional<std::string_view> id) {
    for (const TolviFaceColors& preset : presets) {
        if (preset.id == id) return preset;
    }
    return standard();
}

std::span<const MascotColor> MascotColors::all() {
    return pickerColors;
}

std::optional<MascotColor> MascotColors::find(std::optional<std::string_view> id) {
    for (const MascotColor& color : pickerColors) {
        if (color.id == id) return color;
    }
    return std::nullopt;
}

std::optional<MascotColor> MascotColors::findByBody(Rgb body) {
    for (const MascotColor& color : pickerColors) {
        if (color.body == body) return color;
    }
    return std::nullopt;
}

} // namespace tolvi
