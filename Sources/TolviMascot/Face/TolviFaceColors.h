#pragma once

#include "TolviMascot/Rgb.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace tolvi {

enum class MascotMouth { color, mono };

namespace MascotMouths {
inline constexpr std::array all{MascotMouth::color, MascotMouth::mono};
std::optional<MascotMouth> parse(std::string_view rawValue);
std::string_view rawValue(MascotMouth mouth);
} // namespace MascotMouths

/// A colour preset of the static face.
struct TolviFaceColors {
    std::string_view id;
    Rgb body = 0;
    Rgb wifi = 0; ///< The signal mark.
    Rgb eye = 0;
    Rgb pupil = 0;
    Rgb mouth = 0;
    Rgb mono = 0; ///< The mouth's squares in the mono style.

    static constexpr Rgb monoDefault = 0xF4F1FF;
    /// The mouth's squares in the colour style.
    static constexpr std::array<Rgb, 4> apps{0x5FE3B0, 0xFFC94D, 0x6FC3FF, 0xFF7A85};

    static std::span<const TolviFaceColors> all();
    static TolviFaceColors standard();
    /// The standard preset for an id that names none.
    static TolviFaceColors find(std::optional<std::string_view> id);

    bool operator==(const TolviFaceColors&) const = default;
};

/// A colour of the picker and of the animated mascot. What it leaves out is derived from the body.
struct MascotColor {
    std::string_view id;
    Rgb body = 0;
    std::optional<Rgb> eye;
    std::optional<Rgb> pupil;
    std::optional<Rgb> ink;

    bool operator==(const MascotColor&) const = default;
};

namespace MascotColors {
inline constexpr std::string_view defaultID = "morado";
std::span<const MascotColor> all();
std::optional<MascotColor> find(std::optional<std::string_view> id);
std::optional<MascotColor> findByBody(Rgb body);
} // namespace MascotColors

} // namespace tolvi
