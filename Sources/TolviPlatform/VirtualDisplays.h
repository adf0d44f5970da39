#pragma once

#include "TolviPlatform/Displays.h"

#include <memory>

namespace tolvi {

/// A display that exists only for the desktop to extend onto. Any thread may call it.
class VirtualDisplay {
public:
    struct Mode {
        int width = 0; ///< In pixels.
        int height = 0;
        double widthMillimeters = 0;
        double heightMillimeters = 0;
        int refreshHz = 60;

        bool operator==(const Mode&) const = default;
    };

    /// Removes it.
    virtual ~VirtualDisplay() = default;

    virtual DisplayId id() const = 0;
    /// In force when it returns. False leaves the display as it was.
    [[nodiscard]] virtual bool apply(const Mode& mode) = 0;
    /// The display can outlive a process that ends without this. Later calls do nothing.
    virtual void remove() = 0;
};

class VirtualDisplays {
public:
    virtual ~VirtualDisplays() = default;

    virtual bool isAvailable() = 0;
    /// Null when the desktop refuses. `serial` tells apart two devices of one name.
    virtual std::unique_ptr<VirtualDisplay> create(const std::string& name, std::uint32_t serial,
                                                   const VirtualDisplay::Mode& mode) = 0;
    /// Removes the displays that outlived the processes that made them, so that no window lands where nobody looks.
    virtual void reclaim() = 0;
};

} // namespace tolvi
