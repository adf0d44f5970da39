#pragma once

#include "TolviBase/Values/Json.h"
#include "TolviPlatform/Displays.h"

namespace tolvi {

/// One display in the reply of `displays`.
struct DisplayRecord {
    Display display;
    std::size_t position = 0; ///< In the list, whose first display is the primary one.

    Json toJson() const;
};

} // namespace tolvi
