#include "TolviMascot/Animation/MascotPose.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tolvi {
namespace {

constexpr double MascotPose::*keys[] = {
    &MascotPose::bodySX,    &MascotPose::bodySY,  &MascotPose::bodyX,   &MascotPose::bodyY,     &MascotPose::bodyRot,
    &MascotPose::eyesY,     &MascotPose::pupilDX, &MascotPose::pupilDY, &MascotPose::pupilR,    &MascotPose::topLid,
    &MascotPose::bottomLid, &MascotPose::antRot,  &MascotPose::antY,    &MascotPose::tipScale,  &MascotPose::tipLight,
    &MascotPose::tipDim,    &MascotPose::baseW,   &MascotPose::baseY,   &MascotPose::baseLight, &MascotPose::baseDim,
    &MascotPose::ring,      &MascotPose::zzz,     &MascotPose::mouth,
};
static_assert(std::size(keys) * sizeof(double) == sizeof(MascotPose));

} // namespace

MascotPose MascotPose::mix(const MascotPose& a, const MascotPose& b, double t) {
    MascotPose mixed;
    for (const auto key : keys) mixed.*key = a.*key + (b.*key - a.*key) * t;
    return mixed;
}

MascotPose sampleFrames(std::span<const MascotFrame> frames, double t) {
    if (frames.empty()) return {};
    const auto next = std::ranges::upper_bound(frames, t, {}, &MascotFrame::t);
    if (next == frames.end()) return frames.back().pose;
    if (next == frames.begin()) return frames.front().pose;
    const MascotFrame& last = *std::prev(next);
    const double progress = (t - last.t) / (next->t - last.t);
    return MascotPose::mix(last.pose, next->pose, 0.5 - 0.5 * std::cos(std::numbers::pi * progress));
}

} // namespace tolvi
