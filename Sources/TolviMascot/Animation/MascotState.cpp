#include "TolviMascot/Animation/MascotState.h"

namespace tolvi {
namespace {

// `ring` and `zzz` are the phases of effects: they rise across a loop and jump back at its seam.
// clang-format off
constexpr MascotFrame idleFrames[] = {
    {0, {}},
    {1800, {.bodySX = 1.012, .bodySY = 0.988, .bodyY = 4, .eyesY = 5, .antRot = 2, .baseW = 652}},
    {3600, {}},
};

constexpr MascotFrame searchingFrames[] = {
    {0, {.bodyX = -14, .bodyRot = -3, .pupilDX = -24, .pupilDY = -20, .antRot = -12, .baseW = 600}},
    {400, {.bodySX = 0.98, .bodySY = 1.02, .bodyY = -8, .pupilDX = 0, .pupilDY = -20, .topLid = 24, .tipScale = 1.25,
           .tipLight = 1, .baseW = 600, .ring = 0.5, .mouth = 0.1}},
    {800, {.bodyX = 14, .bodyRot = 3, .pupilDX = 24, .pupilDY = -20, .antRot = 12, .baseW = 600, .ring = 1}},
    {1200, {.bodySX = 0.98, .bodySY = 1.02, .bodyY = -8, .pupilDX = 0, .pupilDY = -20, .topLid = 24, .tipScale = 1.25,
            .tipLight = 1, .baseW = 600, .ring = 0.5, .mouth = 0.1}},
    {1600, {.bodyX = -14, .bodyRot = -3, .pupilDX = -24, .pupilDY = -20, .antRot = -12, .baseW = 600, .ring = 1}},
};

constexpr MascotFrame connectedFrames[] = {
    {0, {}},
    {120, {.bodySX = 1.07, .bodySY = 0.93, .bodyY = 14, .topLid = 30, .antRot = -8, .baseW = 680}},
    {300, {.bodySX = 0.94, .bodySY = 1.07, .bodyY = -44, .eyesY = -10, .pupilDX = 0, .pupilDY = -34, .bottomLid = 78,
           .antY = -12, .tipScale = 1.3, .tipLight = 1, .baseW = 560, .baseY = 6, .baseLight = 1, .mouth = 1}},
    {480, {.bodySX = 1.05, .bodySY = 0.95, .bottomLid = 60, .antRot = 6, .baseW = 664, .baseLight = 0.4, .mouth = 0.9}},
    {650, {}},
};

constexpr MascotFrame errorIntro[] = {
    {0, {}},
    {80, {.bodyX = -22, .antRot = 18}},
    {160, {.bodyX = 20, .antRot = -18}},
    {240, {.bodyX = -14, .antRot = 10}},
    {340, {.bodyX = 8}},
    {500, {}},
};

constexpr MascotFrame errorFrames[] = {
    {0, {.bodySX = 1.04, .bodySY = 0.96, .bodyY = 16, .pupilDX = 0, .pupilDY = 30, .pupilR = 17, .topLid = 62,
         .antRot = -20, .antY = 10, .tipDim = 0.7, .baseW = 540, .baseDim = 0.6, .mouth = -0.7}},
    {1200, {.bodySX = 1.05, .bodySY = 0.95, .bodyY = 18, .pupilDX = 0, .pupilDY = 32, .pupilR = 17, .topLid = 66,
            .antRot = -22, .antY = 10, .tipDim = 0.9, .baseW = 540, .baseDim = 0.6, .mouth = -0.7}},
    {2400, {.bodySX = 1.04, .bodySY = 0.96, .bodyY = 16, .pupilDX = 0, .pupilDY = 30, .pupilR = 17, .topLid = 62,
            .antRot = -20, .antY = 10, .tipDim = 0.7, .baseW = 540, .baseDim = 0.6, .mouth = -0.7}},
};

constexpr MascotFrame sleepingFrames[] = {
    {0, {.bodySX = 1.05, .bodySY = 0.94, .bodyY = 22, .bodyRot = -2, .pupilR = 18, .topLid = 136, .bottomLid = 20,
         .antRot = -24, .antY = 14, .tipDim = 1, .baseW = 540, .baseDim = 0.8, .mouth = 0}},
    {2000, {.bodySX = 1.07, .bodySY = 0.92, .bodyY = 28, .bodyRot = -2, .pupilR = 18, .topLid = 136, .bottomLid = 20,
            .antRot = -24, .antY = 14, .tipDim = 1, .baseW = 560, .baseDim = 0.8, .zzz = 0.5, .mouth = 0}},
    {4000, {.bodySX = 1.05, .bodySY = 0.94, .bodyY = 22, .bodyRot = -2, .pupilR = 18, .topLid = 136, .bottomLid = 20,
            .antRot = -24, .antY = 14, .tipDim = 1, .baseW = 540, .baseDim = 0.8, .zzz = 1, .mouth = 0}},
};
// clang-format on

} // namespace

MascotStateSpec specOf(MascotState state) {
    switch (state) {
    case MascotState::searching: return {.accent = Palette::sky, .loop = 1600, .frames = searchingFrames};
    case MascotState::connected:
        return {
            .accent = Palette::mint, .effect = Prop::sparkles, .then = MascotState::idle, .frames = connectedFrames};
    case MascotState::error:
        return {
            .accent = Palette::coral, .effect = Prop::sweat, .loop = 2400, .intro = errorIntro, .frames = errorFrames};
    case MascotState::sleeping: return {.accent = Palette::soft, .loop = 4000, .frames = sleepingFrames};
    case MascotState::idle: break;
    }
    return {.accent = Palette::soft, .loop = 3600, .blink = true, .frames = idleFrames};
}

std::vector<Prop> wornProps(MascotState state, std::optional<std::string_view> themeID) {
    const MascotTheme* theme = MascotThemes::find(themeID);
    if (!theme) return {};
    const bool isRelaxed = state == MascotState::idle || state == MascotState::connected;
    const bool sparkles = specOf(state).effect == Prop::sparkles;
    std::vector<Prop> worn = theme->props;
    std::erase_if(worn, [&](Prop prop) {
        // The sparkles take the place of the weather.
        return (prop == Prop::sunglasses && !isRelaxed) || ((prop == Prop::sun || prop == Prop::snow) && sparkles);
    });
    return worn;
}

} // namespace tolvi
