#pragma once

#include "TolviPlatform/DesktopPreferences.h"

namespace tolvi::test {

struct FakeDesktopPreferences final : DesktopPreferences {
    bool dark = false;
    bool reducedMotion = true; ///< So that a test has no animation to wait for.
    bool screenReader = false;
    bool keyboardNavigation = false;
    int screenReaderQueries = 0;

    bool prefersDark() override { return dark; }
    bool reducesMotion() override { return reducedMotion; }
    Subscription watch(std::function<void()>) override { return {}; }
    bool usesScreenReader() override { return ++screenReaderQueries, screenReader; }
    bool navigatesByKeyboard() override { return keyboardNavigation; }
};

} // namespace tolvi::test
