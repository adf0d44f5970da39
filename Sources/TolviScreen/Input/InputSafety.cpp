#include "TolviScreen/Input/InputSafety.h"

#include <cmath>

namespace tolvi {
namespace {

bool lifts(const InputRecord& record) {
    return record.phase == InputPhase::up || record.phase == InputPhase::cancel;
}

/// For presses, drags, scrolls and gestures.
InputVerdict guarded(const InputSafety::Facts& facts) {
    if (facts.secureInput) return InputVerdict::refuse("secure");
    if (facts.protectedUnderPoint || facts.authPromptOnScreen) return InputVerdict::refuse("protected");
    return InputVerdict::allow(false);
}

} // namespace

bool TokenBucket::take(double n, double now) {
    if (last) {
        const double elapsed = now - *last;
        tokens = std::min(tokens + (std::isnan(elapsed) || elapsed < 0 ? 0 : elapsed) * rate, burst);
    }
    last = now;
    if (tokens < n) return false;
    tokens -= n;
    return true;
}

bool InputSafety::isRelease(const InputRecord& record, bool holdsButton, bool holdsKey, bool gestureOpen) {
    switch (record.kind) {
    case InputKind::pointer:
    case InputKind::pen: return lifts(record) && holdsButton;
    case InputKind::scroll:
    case InputKind::gesture: return record.isGestureEnd() && gestureOpen;
    case InputKind::key: return record.phase != InputPhase::down && holdsKey;
    case InputKind::releaseAll: return true;
    case InputKind::hover:
    case InputKind::text: return false;
    }
    return false;
}

InputVerdict InputSafety::decide(const InputRecord& record, const Facts& facts) {
    if (isRelease(record, facts.holdsButton, facts.holdsKey, facts.gestureOpen)) {
        return InputVerdict::allow(facts.secureInput);
    }
    switch (record.kind) {
    case InputKind::pointer:
    case InputKind::pen:
        if (lifts(record)) return InputVerdict::refuse("not-held");
        if (record.phase == InputPhase::move && !facts.holdsButton) return InputVerdict::allow(facts.secureInput);
        return guarded(facts);
    case InputKind::scroll:
    case InputKind::gesture:
        if (record.isGestureEnd()) return InputVerdict::refuse("not-held");
        return guarded(facts);
    case InputKind::key:
        if (facts.secureInput) return InputVerdict::refuse("secure");
        if (record.phase == InputPhase::down && (facts.authPromptOnScreen || facts.privateKeyboard))
            return InputVerdict::refuse("protected");
        return InputVerdict::allow(false);
    case InputKind::hover: return InputVerdict::allow(facts.secureInput);
    case InputKind::text:
        if (facts.secureInput) return InputVerdict::refuse("secure");
        if (facts.authPromptOnScreen || facts.privateKeyboard) return InputVerdict::refuse("protected");
        return InputVerdict::allow(true);
    case InputKind::releaseAll: return InputVerdict::allow(facts.secureInput);
    }
    return InputVerdict::refuse("not-held");
}

} // namespace tolvi
