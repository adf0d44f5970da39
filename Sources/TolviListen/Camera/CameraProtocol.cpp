#include "TolviListen/Camera/CameraProtocol.h"

#include "TolviBase/Values/Numbers.h"

namespace tolvi {

CameraMode CameraMode::fromWelcome(const Json& welcome, std::optional<std::string_view> via) {
    const auto take = [&](std::string_view key, int& field, int minimum, int maximum) {
        const Json& given = welcome[key];
        // Anything but a number or true counts as 0, which is in no range.
        const int value = clampedCast<int>(given.number().value_or(given.boolean() == true ? 1 : 0));
        if (value >= minimum && value <= maximum) field = value;
    };
    CameraMode mode = forVia(via);
    take("width", mode.width, 16, 3840);
    take("height", mode.height, 16, 3840);
    take("fps", mode.fps, 1, 60);
    take("bitrate", mode.bitrate, 100'000, 50'000'000);
    return mode;
}

} // namespace tolvi
