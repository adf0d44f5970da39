#pragma once

#include "TolviBase/System/Clock.h"
#include "TolviBase/System/Environment.h"

namespace tolvi {

struct MachineStats {
    struct Space {
        std::uint64_t used = 0; ///< Bytes.
        std::uint64_t total = 0;
    };

    std::optional<double> processorLoad; ///< From 0 to 1, over all cores.
    std::optional<Space> memory;
    std::optional<Space> disk; ///< The one with the home folder.
};

/// The computer as a whole.
class Machine {
public:
    virtual ~Machine() = default;

    /// Watches the processor for a moment.
    virtual MachineStats stats() = 0;
    /// Whether other machines can connect to a program; nothing when that cannot be told.
    virtual std::optional<bool> firewallAdmits(const Path& program) = 0;

    /// Of the built-in display, from 0 to 1.
    [[nodiscard]] virtual bool setBrightness(double level) = 0;
    /// True once the screen is known to be locked.
    [[nodiscard]] virtual bool lockScreen() = 0;
    [[nodiscard]] virtual bool sleep() = 0;
    [[nodiscard]] virtual bool shutDown() = 0;
    [[nodiscard]] virtual bool restart() = 0;
};

} // namespace tolvi
