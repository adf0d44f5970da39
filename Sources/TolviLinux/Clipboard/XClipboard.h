#pragma once

#include "TolviPlatform/Clipboard.h"

namespace tolvi {

/// An X selection lives in the process that owns it, so writing leaves a TolviClipboardHolder behind.
class XClipboard final : public Clipboard {
public:
    Content read() override;
    bool write(Format format, std::string_view bytes) override;
    Subscription watch(std::function<void()> changed) override;
};

} // namespace tolvi
