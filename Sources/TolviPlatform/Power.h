#pragma once

#include <optional>

namespace tolvi {

enum class Thermal { nominal, fair, serious, critical };

struct PowerFacts {
    std::optional<bool> onMains;
    std::optional<int> battery; ///< Percent of the internal battery.
    Thermal thermal = Thermal::nominal;
};

/// The machine's power supply, and its sleep.
class Power {
public:
    virtual ~Power() = default;

    virtual PowerFacts facts() = 0;

    // These two need root. Disabled sleep also holds with the lid closed.
    virtual std::optional<bool> isSleepDisabled() = 0;
    [[nodiscard]] virtual bool setSleepDisabled(bool disabled) = 0;
};

} // namespace tolvi
