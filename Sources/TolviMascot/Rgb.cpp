#include "TolviMascot/Rgb.h"

#include <algorithm>
#include <cmath>

namespace tolvi {

MascotRGB MascotRGB::tint(const MascotRGB& other, double amount) const {
    const double share = std::clamp(amount, 0.0, 1.0);
    return {std::lerp(r, other.r, share), std::lerp(g, other.g, share), std::lerp(b, other.b, share)};
}

double MascotRGB::luminance() const {
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

} // namespace tolvi
