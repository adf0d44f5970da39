#pragma once

#include "TolviBase/System/FileDescriptor.h"

namespace tolvi {

/// Wakes a thread that waits on a descriptor of its own at the same time: a pipe to itself, which any thread may ring.
class WakeUp {
public:
    /// Throws `std::system_error`.
    WakeUp();

    /// Any thread may call it. Rings that come together before a wait wake it once.
    void ring();
    /// Until a ring since the last wait, or `watched` reports an error or a hang-up, which gives false. Only its end
    /// is asked about, so it may be one that is written to: for a pipe, that its reader has gone.
    bool wait(int watched);

private:
    FileDescriptor readEnd_;
    FileDescriptor writeEnd_;
};

} // namespace tolvi
