#pragma once

#include "TolviMascot/Animation/MascotSeasons.h"
#include "TolviMascot/Face/TolviFaceColors.h"

#include <vector>

namespace tolvi {

struct MascotFace {
    Rgb eye = 0;
    Rgb pupil = 0;
    Rgb ink = 0; ///< The mouth and other line work.

    /// Colours that can be read on that body.
    static MascotFace forBody(Rgb body);
    static MascotFace forColor(const MascotColor& color);

    bool operator==(const MascotFace&) const = default;
};

/// In the order in which they are drawn: first those behind the body, then, from `sunglasses`, those worn on it.
enum class Prop { sweat, sparkles, pumpkin, sun, snow, sunglasses, scarf, beanie, witchHat, santaHat };

inline constexpr std::array allProps{Prop::sweat,      Prop::sparkles, Prop::pumpkin, Prop::sun,      Prop::snow,
                                     Prop::sunglasses, Prop::scarf,    Prop::beanie,  Prop::witchHat, Prop::santaHat};

struct MascotTheme {
    std::string_view id;
    Rgb body = 0; ///< For a user who has chosen no colour.
    std::vector<Prop> props;

    bool operator==(const MascotTheme&) const = default;
};

namespace MascotThemes {
std::span<const MascotTheme> all();
/// Null for an id that names none.
const MascotTheme* find(std::optional<std::string_view> id);
} // namespace MascotThemes

struct MascotLook {
    Rgb body = 0;
    MascotFace face;
    std::optional<std::string_view> theme; ///< The id of one of `MascotThemes`.
    MascotMouth mouth = MascotMouth::color;

    /// Without a face, one is derived from the body. An unknown theme counts as none.
    MascotLook(Rgb bodyColor, std::optional<MascotFace> ownFace, std::optional<std::string_view> themeID,
               MascotMouth mouthStyle);

    static MascotLook standard();
    /// From the stored settings. A chosen colour wins over the season's, while the season's props stay.
    static MascotLook resolve(std::optional<std::string_view> colorID, std::optional<std::string_view> mouth,
                              std::chrono::month_day date, Hemisphere hemisphere);

    bool operator==(const MascotLook&) const = default;
};

} // namespace tolvi
