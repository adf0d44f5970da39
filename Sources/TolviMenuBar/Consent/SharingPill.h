#pragma once

#include "TolviMenuBar/Overlays/NoticePanel.h"

namespace tolvi {

/// The pill at the top right that says what is being shared, with a Stop button. Each kind has a row of its own.
class SharingPill {
public:
    enum class Kind { screen, listen, microphone, camera };

    SharingPill(Kind kind, std::function<void()> stop) : kind_(kind), stop_(std::move(stop)) {}

    /// The message that is showing already is left as it is.
    void show(const HUDMessage& message);
    void hide() { panel_.dismiss(); }

private:
    Kind kind_;
    std::function<void()> stop_;
    NoticePanel panel_;
    HUDMessage shown_;
};

} // namespace tolvi
