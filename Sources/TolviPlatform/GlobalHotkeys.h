#pragma once

#include "TolviBase/System/Subscription.h"
#include "TolviPlatform/Keyboard.h"

#include <functional>
#include <vector>

namespace tolvi {

/// Key chords that reach this process whichever app is in front.
class GlobalHotkeys {
public:
    virtual ~GlobalHotkeys() = default;

    struct Chord {
        KeyCode code = 0;
        EventFlags flags = 0;
    };

    struct Registration {
        Subscription subscription;
        std::vector<std::size_t> taken; ///< The positions of the chords that another app holds.
    };

    /// Reports a chord's position once for each press, however long it is held.
    [[nodiscard]] virtual Registration listen(const std::vector<Chord>& chords,
                                              std::function<void(std::size_t)> report) = 0;
};

} // namespace tolvi
