#include "TolviMascot/Animation/MascotEngine.h"

#include "TolviBase/System/Clock.h"
#include "TolviBase/Values/Collections.h"

#include <cmath>
#include <numbers>

#include <QRandomGenerator>

namespace tolvi {
namespace {

using std::numbers::pi;

/// Of poses, accents and props alike.
constexpr double fadeTime = 260;

constexpr double firstBlinkDelay = 2400;
constexpr double blinkTime = 260;
constexpr double closingShare = 0.46;
constexpr double shortestBlinkGap = 3000;
constexpr double blinkGapSpread = 3000;
constexpr double doubleBlinkChance = 0.1;
constexpr double doubleBlinkAdvance = 2600;
constexpr double closedTopLid = 146;
constexpr double closedBottomLid = 20;

struct Floating {
    enum Motion { falls, pulses, bobs };

    Motion motion;
    double period;
    double dy;

    double phase(double now) const { return std::fmod(now, period) / period; }
};

std::optional<Floating> floating(Prop prop) {
    switch (prop) {
    case Prop::sweat: return Floating{Floating::falls, 1400, 60};
    case Prop::sparkles: return Floating{Floating::pulses, 900, 0};
    case Prop::sun: return Floating{Floating::bobs, 5000, -8};
    case Prop::snow: return Floating{Floating::bobs, 4000, 14};
    default: return std::nullopt;
    }
}

double easeOutCubic(double progress) {
    return 1 - std::pow(1 - std::clamp(progress, 0.0, 1.0), 3);
}

MascotPose stillPose(const MascotStateSpec& spec) {
    MascotPose still = spec.frames[std::min<std::size_t>(1, spec.frames.size() - 1)].pose;
    still.ring = 0;
    still.zzz = 0;
    return still;
}

} // namespace

MascotEngine::MascotEngine(MascotState state, const MascotLook& look, double now, Random random)
    : current_(state), previous_(state), look_(look), started_(now), accentFrom_(accentFor(state, look.mouth)),
      random_(std::move(random)), nextBlink_(now + firstBlinkDelay) {}

double MascotEngine::nowMS() {
    return Clock::uptime() / 1ms;
}

double MascotEngine::randomFraction() {
    return QRandomGenerator::global()->generateDouble();
}

MascotRGB MascotEngine::accentFor(MascotState state, MascotMouth mouth) {
    return mouth == MascotMouth::mono ? Palette::monoAccent : specOf(state).accent;
}

void MascotEngine::set(MascotState state, double now) {
    if (state == current_) return;
    if (!specOf(current_).once()) previous_ = current_;
    enter(state, now);
}

void MascotEngine::setLook(const MascotLook& look, double now) {
    if (look.mouth != look_.mouth) restartAccentFade(now);
    look_ = look;
}

void MascotEngine::enter(MascotState state, double now) {
    restartAccentFade(now);
    from_ = pose_;
    blendStart_ = now;
    started_ = now;
    current_ = state;
}

void MascotEngine::restartAccentFade(double now) {
    accentFrom_ = accent(now);
    accentStart_ = now;
}

MascotPose MascotEngine::tick(double now, bool reducedMotion) {
    const MascotPose wanted = target(now);
    updateProps(now);
    const double blend = (now - blendStart_) / fadeTime;
    if (reducedMotion) {
        pose_ = stillPose(specOf(current_));
    } else {
        pose_ = blend < 1 ? MascotPose::mix(from_, wanted, easeOutCubic(blend)) : wanted;
    }
    return pose_;
}

MascotPose MascotEngine::target(double now) {
    const MascotStateSpec spec = specOf(current_);
    const double elapsed = std::max(now - started_, 0.0);
    if (spec.once()) {
        if (elapsed < spec.frames.back().t) return sampleFrames(spec.frames, elapsed);
        enter(spec.then.value_or(previous_), now);
        return target(now);
    }
    const double introEnd = spec.intro.empty() ? 0 : spec.intro.back().t;
    if (elapsed < introEnd) return sampleFrames(spec.intro, elapsed);
    const MascotPose looping = sampleFrames(spec.frames, std::fmod(elapsed - introEnd, spec.loop));
    return spec.blink ? blink(looping, now) : looping;
}

MascotPose MascotEngine::blink(MascotPose pose, double now) {
    if (nextBlink_ <= now) {
        blinkAt_ = now;
        nextBlink_ = now + shortestBlinkGap + random_() * blinkGapSpread;
        if (random_() < doubleBlinkChance) nextBlink_ -= doubleBlinkAdvance;
    }
    const double progress = (now - blinkAt_) / blinkTime;
    if (progress < 0 || progress > 1) return pose;
    const double closed = progress < closingShare
                              ? easeOutCubic(progress / closingShare)
                              : 0.5 + 0.5 * std::cos(pi * (progress - closingShare) / (1 - closingShare));
    pose.topLid = std::lerp(pose.topLid, closedTopLid, closed);
    pose.bottomLid = std::lerp(pose.bottomLid, closedBottomLid, closed);
    return pose;
}

MascotRGB MascotEngine::accent(double now) const {
    return accentFrom_.tint(accentFor(current_, look_.mouth), (now - accentStart_) / fadeTime);
}

std::vector<Prop> MascotEngine::wantedProps() const {
    std::vector<Prop> wanted = wornProps(current_, look_.theme);
    if (const auto effect = specOf(current_).effect) wanted.push_back(*effect);
    return wanted;
}

void MascotEngine::updateProps(double now) {
    const double step = std::max(now - lastProps_.value_or(now), 0.0) / fadeTime;
    lastProps_ = now;
    const std::vector<Prop> wanted = wantedProps();
    for (const Prop prop : allProps) {
        double& level = propLevels_[static_cast<std::size_t>(prop)];
        level = std::clamp(level + (contains(wanted, prop) ? step : -step), 0.0, 1.0);
    }
}

double MascotEngine::propOpacity(Prop prop, double now, bool reducedMotion) const {
    if (reducedMotion) return contains(wantedProps(), prop) ? 1 : 0;
    const double level = propLevels_[static_cast<std::size_t>(prop)];
    const auto drift = floating(prop);
    if (!drift || drift->motion == Floating::bobs) return level;
    const double phase = drift->phase(now);
    const double share =
        drift->motion == Floating::falls ? std::sin(pi * phase) : 0.55 + 0.45 * std::sin(2 * pi * phase);
    return std::max(level * share, 0.0);
}

Point MascotEngine::propOffset(Prop prop, double now, bool reducedMotion) {
    const auto drift = floating(prop);
    if (reducedMotion || !drift) return {};
    const double phase = drift->phase(now);
    return {0, drift->dy * (drift->motion == Floating::bobs ? std::sin(2 * pi * phase) : phase)};
}

} // namespace tolvi
