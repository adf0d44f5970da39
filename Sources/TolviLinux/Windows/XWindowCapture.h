#pragma once

#include "TolviPlatform/WindowCapture.h"

namespace tolvi {

class XWindowCapture final : public WindowCapture {
public:
    bool isAllowed() override;
    std::optional<Image> still(WindowId window, Pixels pixels) override;
};

} // namespace tolvi
