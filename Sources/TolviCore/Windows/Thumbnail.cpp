#include "TolviCore/Windows/Thumbnail.h"

#include "TolviBase/Values/Encoding.h"
#include "TolviBase/Values/Numbers.h"

namespace tolvi {
namespace {

constexpr int samplesPerSide = 128;
enum Channel { blue, green, red, alpha, channelCount };

/// The mean luma of the rows from `firstRow` on, when they are one colour; 0 when they are transparent.
std::optional<double> flatLuma(ImageView image, int firstRow) {
    if (image.width <= 0 || firstRow < 0 || firstRow >= image.height || image.stride / channelCount < image.width) {
        return std::nullopt;
    }
    const int stepX = std::max(1, image.width / samplesPerSide);
    const int stepY = std::max(1, (image.height - firstRow) / samplesPerSide);
    const std::uint8_t* reference = nullptr;
    double sum = 0;
    int count = 0;
    for (int y = firstRow; y < image.height; y += stepY) {
        for (int x = 0; x < image.width; x += stepX) {
            const std::uint8_t* pixel = image.row(y) + std::ptrdiff_t{channelCount} * x;
            if (pixel[alpha] == 0) continue;
            if (!reference) reference = pixel;
            for (const Channel channel : {red, green, blue}) {
                if (std::abs(pixel[channel] - reference[channel]) > ThumbnailCheck::tolerance) return std::nullopt;
            }
            // Rec. 709
            sum += 0.2126 * pixel[red] + 0.7152 * pixel[green] + 0.0722 * pixel[blue];
            ++count;
        }
    }
    return count == 0 ? 0 : sum / count;
}

} // namespace

Json ThumbnailRecord::toJson() const {
    return Json::object({{"type", "image/jpeg"}, {"data", Base64::encode(jpeg)}, {"width", width}, {"height", height}});
}

bool ThumbnailCheck::isBlank(ImageView image) {
    return flatLuma(image, 0).has_value();
}

int ThumbnailCheck::titleRows(int height, double frameHeight) {
    if (height < 2 || !(frameHeight > 0)) return 0;
    return std::min(height / 4, clampedCast<int>(std::ceil(height * titleBandPoints / frameHeight)));
}

bool ThumbnailCheck::isBlankBody(ImageView image, int titleRows) {
    return flatLuma(image, titleRows).value_or(darkBody) < darkBody;
}

Path CaptureGate::lockPath(const Path& folder) {
    return folder / "tolvi-window-capture.lock";
}

bool CaptureGate::acquire(Seconds wait, Seconds poll, const std::function<bool()>& tryLock,
                          const std::function<Seconds()>& now, const std::function<void(Seconds)>& sleep) {
    for (const Seconds limit = now() + wait; !tryLock(); sleep(poll)) {
        if (now() >= limit) return false;
    }
    return true;
}

} // namespace tolvi
