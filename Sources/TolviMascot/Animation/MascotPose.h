#pragma once

#include <span>

namespace tolvi {

/// The defaults are the neutral pose. Lengths are in design units and angles in degrees; lights, dimming and the
/// phases `ring` and `zzz` run from 0 to 1.
struct MascotPose {
    double bodySX = 1;
    double bodySY = 1;
    double bodyX = 0;
    double bodyY = 0;
    double bodyRot = 0;
    double eyesY = 0;
    double pupilDX = 16;
    double pupilDY = -30;
    double pupilR = 22;
    double topLid = 0;
    double bottomLid = 0;
    double antRot = 0;
    double antY = 0;
    double tipScale = 1;
    double tipLight = 0;
    double tipDim = 0;
    double baseW = 640;
    double baseY = 0;
    double baseLight = 0;
    double baseDim = 0;
    double ring = 0;
    double zzz = 0;
    double mouth = 0.35; ///< From -1, a frown, to 1, a smile.

    /// `t` is not clamped.
    static MascotPose mix(const MascotPose& a, const MascotPose& b, double t);

    bool operator==(const MascotPose&) const = default;
};

struct MascotFrame {
    double t = 0; ///< Milliseconds from the start of the track.
    MascotPose pose;
};

/// Eases in and out between neighbouring frames, and holds the first and the last.
MascotPose sampleFrames(std::span<const MascotFrame> frames, double t);

} // namespace tolvi
