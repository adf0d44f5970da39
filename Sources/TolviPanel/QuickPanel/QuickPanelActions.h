#pragma once

#include "TolviBase/Values/Geometry.h"
#include "TolviHostKit/API/QuickPanelAPI.h"

#include <functional>

namespace tolvi {

/// What the panel's controls call; the panel does nothing by itself. Each does nothing until the owner replaces it,
/// and must return promptly. An anchor is the frame of the control that asks, in the coordinates of its window.
struct QuickPanelActions {
    static constexpr auto nothing = [](const auto&...) {};

    std::function<void()> openStudio = nothing;
    std::function<void()> openDev = nothing;
    std::function<void()> openDock = nothing;
    std::function<void(const std::string& value, bool sensitive)> copy = nothing;
    std::function<void()> retryPairing = nothing;
    std::function<void()> revealPairing = nothing;
    std::function<void()> pairingClosed = nothing;
    std::function<void()> restart = nothing;
    std::function<void(Rect anchor)> showSettings = nothing;
    std::function<void(Rect anchor)> chooseKeepAwakeMode = nothing;
    std::function<void(const QuickPanelAPI::Switch& change)> setSwitch = nothing;
    std::function<void(const std::string& id)> focusAgent = nothing;
    std::function<void()> arrange = nothing;
    std::function<void(const std::string& layout)> mosaicLayout = nothing;
    std::function<void(const std::string& groupOrPreset)> mosaicScope = nothing;
    std::function<void(bool paused)> mosaicPause = nothing;
    std::function<void()> undoArrange = nothing;
    std::function<void()> arrangeSteps = nothing;
    std::function<void()> stopListening = nothing;
    std::function<void()> quit = nothing;
    std::function<void()> toggleScreen = nothing;
};

} // namespace tolvi
