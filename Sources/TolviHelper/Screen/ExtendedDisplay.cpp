#include "TolviHelper/Screen/ExtendedDisplay.h"

#include "TolviBase/Values/Bytes.h"

namespace tolvi {

std::optional<ExtendedDisplay> ExtendedDisplay::create(VirtualDisplays& displays, const ScreenStreamArgs& args) {
    ExtendedDisplay made(args.size, args.fps >= 100 ? 120 : 60);
    made.display_ = displays.create("Tolvi (" + args.name + ")", serial(args.serial.empty() ? args.name : args.serial),
                                    made.mode({args.width, args.height}));
    if (!made.display_) return std::nullopt;
    return made;
}

std::uint32_t ExtendedDisplay::serial(std::string_view text) {
    std::uint32_t hash = 2166136261;
    for (const std::uint8_t byte : asBytes(text)) hash = (hash ^ byte) * 16777619;
    return std::max(hash, 1U);
}

std::optional<PixelSize> ExtendedDisplay::resize(PixelSize client, std::optional<DisplaySize> size) {
    size_ = size.value_or(size_);
    const VirtualDisplay::Mode wanted = mode(client);
    if (!display_->apply(wanted)) return std::nullopt;
    return PixelSize{wanted.width, wanted.height};
}

VirtualDisplay::Mode ExtendedDisplay::mode(PixelSize client) const {
    constexpr double pointsPerInch = 110;
    const PixelSize points = ScreenShape::logical(client, size_);
    const auto pixels = [](std::int64_t side) { return static_cast<int>(side * ScreenShape::backingScale); };
    const auto millimeters = [](std::int64_t side) { return static_cast<double>(side) * 25.4 / pointsPerInch; };
    return {pixels(points.width), pixels(points.height), millimeters(points.width), millimeters(points.height),
            refreshHz_};
}

} // namespace tolvi
