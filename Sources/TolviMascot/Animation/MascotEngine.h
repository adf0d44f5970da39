#pragma once

#include "TolviBase/Values/Geometry.h"
#include "TolviMascot/Animation/MascotState.h"

#include <functional>
#include <limits>

namespace tolvi {

/// Turns a state, a look and the time into what to draw. It plays the state's track, blends from what was on screen
/// when the state changes, blinks, and fades props in and out. Times are in milliseconds.
class MascotEngine {
public:
    /// Uniform in [0, 1).
    using Random = std::function<double()>;

    MascotEngine(MascotState state, const MascotLook& look, double now, Random random = randomFraction);

    static double nowMS();
    static MascotRGB accentFor(MascotState state, MascotMouth mouth);

    void set(MascotState state, double now);
    void setLook(const MascotLook& look, double now);
    /// Advances to the frame at `now`. With reduced motion each state has one still pose.
    MascotPose tick(double now, bool reducedMotion);

    MascotState current() const { return current_; }
    const MascotPose& pose() const { return pose_; }
    const MascotLook& look() const { return look_; }
    MascotRGB accent(double now) const;
    std::vector<Prop> wantedProps() const;
    double propOpacity(Prop prop, double now, bool reducedMotion) const;
    static Point propOffset(Prop prop, double now, bool reducedMotion);

private:
    static constexpr double longAgo = -std::numeric_limits<double>::infinity();

    static double randomFraction();
    void enter(MascotState state, double now);
    void restartAccentFade(double now);
    MascotPose target(double now);
    MascotPose blink(MascotPose pose, double now);
    void updateProps(double now);

    MascotState current_;
    MascotState previous_; ///< The last looping state that was left.
    MascotLook look_;
    MascotPose pose_;
    double started_;

    MascotPose from_;
    double blendStart_ = longAgo;
    MascotRGB accentFrom_;
    double accentStart_ = longAgo;

    std::array<double, allProps.size()> propLevels_{};
    std::optional<double> lastProps_;

    Random random_;
    double nextBlink_;
    double blinkAt_ = longAgo;
};

} // namespace tolvi
