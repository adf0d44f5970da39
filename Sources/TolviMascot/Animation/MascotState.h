#pragma once

#include "TolviMascot/Animation/MascotLook.h"
#include "TolviMascot/Animation/MascotPose.h"

namespace tolvi {

/// The mascot's own colours, the same in light and dark.
namespace Palette {
inline constexpr MascotRGB bg(0x17122B);
inline constexpr MascotRGB surface(0x221B3D);
inline constexpr MascotRGB soft(0xC4B5FF);
inline constexpr MascotRGB text(0xF4F1FF);
inline constexpr MascotRGB mint(0x5FE3B0);
inline constexpr MascotRGB sun(0xFFC94D);
inline constexpr MascotRGB sky(0x6FC3FF);
inline constexpr MascotRGB coral(0xFF7A85);
inline constexpr MascotRGB monoAccent = text;
} // namespace Palette

enum class MascotState { idle, searching, connected, error, sleeping };

struct MascotStateSpec {
    MascotRGB accent;
    std::optional<Prop> effect;      ///< The prop that the state shows by itself.
    double loop = 0;                 ///< In milliseconds; 0 for a track that plays once.
    std::optional<MascotState> then; ///< What follows a track that plays once.
    bool blink = false;
    std::span<const MascotFrame> intro; ///< Played once before the loop.
    std::span<const MascotFrame> frames;

    bool once() const { return loop == 0; }
};

MascotStateSpec specOf(MascotState state);

/// Those of the theme's props that suit the state.
std::vector<Prop> wornProps(MascotState state, std::optional<std::string_view> themeID);

} // namespace tolvi
