#pragma once

#include "TolviPlatform/VirtualDisplays.h"
#include "TolviScreen/Stream/ScreenStreamArgs.h"

namespace tolvi {

/// The virtual display of extend mode, shaped for the phone.
class ExtendedDisplay {
public:
    /// Nothing when the desktop has no room for it.
    static std::optional<ExtendedDisplay> create(VirtualDisplays& displays, const ScreenStreamArgs& args);
    /// FNV-1a, and never 0.
    static std::uint32_t serial(std::string_view text);

    DisplayId id() const { return display_->id(); }
    /// Gives the display's new size in pixels, or nothing when it stays as it was. A preset is kept for later calls.
    std::optional<PixelSize> resize(PixelSize client, std::optional<DisplaySize> size);
    /// Any thread may call it.
    void remove() { display_->remove(); }

private:
    ExtendedDisplay(DisplaySize size, int refreshHz) : size_(size), refreshHz_(refreshHz) {}

    VirtualDisplay::Mode mode(PixelSize client) const;

    std::unique_ptr<VirtualDisplay> display_;
    DisplaySize size_;
    int refreshHz_;
};

} // namespace tolvi
