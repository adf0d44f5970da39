#include "TolviHelper/Windows/WindowThumbnail.h"

#include "TolviBase/System/SerialQueue.h"
#include "TolviCore/Output.h"
#include "TolviCore/Screen/ScreenPrivacy.h"
#include "TolviCore/Windows/WindowRecord.h"
#include "TolviHelper/Exit.h"

namespace tolvi::WindowThumbnail {
namespace {

constexpr Seconds lockPoll = 40ms;
constexpr double qualities[] = {0.72, 0.55, 0.40, 0.25};
/// A grey of 0.1, for what is transparent.
constexpr int backdrop = 26;
/// The capture's pixels to each of the thumbnail's, along a side.
constexpr int oversampling = 2;

void flatten(Image& image) {
    for (std::size_t pixel = 0; pixel < image.pixels.size(); pixel += 4) {
        const int alpha = std::exchange(image.pixels[pixel + 3], UINT8_MAX);
        for (std::uint8_t& value : std::span(image.pixels).subspan(pixel, 3)) {
            value = static_cast<std::uint8_t>((value * alpha + backdrop * (UINT8_MAX - alpha)) / UINT8_MAX);
        }
    }
}

std::optional<ThumbnailRecord> encoded(ImageCodec& codec, Image picture, int maxWidth) {
    flatten(picture);
    for (const double quality : qualities) {
        auto file = codec.jpeg(picture.view(), quality);
        if (file && file->size() <= WindowArgs::maxBytes(maxWidth)) {
            return ThumbnailRecord{std::move(*file), picture.width, picture.height};
        }
    }
    return std::nullopt;
}

struct Subject {
    Rect bounds;
    bool isNearSecrets = false; ///< Some other window must not be seen.
};

/// Ends the verb unless the window may be shown.
Subject subject(Windows& windows, WindowId id) {
    const auto rows = windows.list(Windows::Scope::all);
    if (!rows) leave(Status::failed, "window-thumbnail: the window list cannot be read");
    const auto row = std::ranges::find(*rows, id, &WindowRow::id);
    if (row == rows->end() || row->layer == WindowLayer::desktop || row->sharingState == 0) leave(Status::notFound);
    if (ScreenPrivacy::isPrivate(*row)) leave(Status::privateWindow);
    return {row->bounds, std::ranges::any_of(*rows, [](const WindowRow& other) {
                return other.sharingState == 0 || ScreenPrivacy::isPrivate(other);
            })};
}

} // namespace

void run(Windows& windows, WindowCapture& capture, ImageCodec& codec, ThumbnailRequest request) {
    if (!capture.isAllowed()) leave(Status::noScreenPermission, "window-thumbnail: no display");
    SerialQueue watchdog("io.tolvi.thumbnail.watchdog");
    watchdog.asyncAfter(CaptureGate::deadline, [] { endProcess(Status::captureBusy); });
    auto lock = takeCaptureLock();
    if (!lock) leave(Status::captureBusy);

    const Subject window = subject(windows, request.id);
    const auto still = capture.still(request.id, window.isNearSecrets ? WindowCapture::Pixels::redrawn
                                                                      : WindowCapture::Pixels::asShown);
    // It may have turned private meanwhile.
    subject(windows, request.id);
    if (!still) leave(Status::failed, "window-thumbnail: the window gave no picture");

    const auto size = WindowArgs::thumbnailSize(window.bounds.width, window.bounds.height, request.maxWidth);
    const Image image =
        codec.scaled(still->view(), oversampling * std::max(1, size.width), oversampling * std::max(1, size.height));
    const auto record = jpeg(codec, image.view(), request.maxWidth, window.bounds.height);
    if (!record) leave(Status::failed, "window-thumbnail: the picture cannot be encoded");

    // The reply is longer than a pipe's buffer, so a slow reader could have it cut short, and hold up other captures.
    watchdog.stop();
    lock.reset();
    Output::print(*record);
}

std::optional<CaptureLock> takeCaptureLock() {
    const auto folder = ThisProcess::privateFolder();
    if (!folder) return CaptureLock();
    CaptureLock lock = FileLock::open(CaptureGate::lockPath(*folder));
    if (lock && !CaptureGate::acquire(CaptureGate::lockWait, lockPoll, [&] { return lock->tryTake(); })) {
        return std::nullopt;
    }
    return lock;
}

std::optional<ThumbnailRecord> jpeg(ImageCodec& codec, ImageView image, int maxWidth, double frameHeight) {
    const auto size = WindowArgs::thumbnailSize(image.width, image.height, maxWidth);
    if (size.width == 0) return std::nullopt;
    Image picture = codec.scaled(image, size.width, size.height);
    if (ThumbnailCheck::isBlank(picture.view()) ||
        (frameHeight > 0 &&
         ThumbnailCheck::isBlankBody(picture.view(), ThumbnailCheck::titleRows(size.height, frameHeight)))) {
        leave(Status::blankCapture);
    }
    return encoded(codec, std::move(picture), maxWidth);
}

std::optional<ThumbnailRecord> ofImage(ImageCodec& codec, ImageView image, int maxWidth) {
    const auto size = WindowArgs::thumbnailSize(image.width, image.height, maxWidth);
    return encoded(codec, codec.scaled(image, size.width, size.height), maxWidth);
}

std::optional<ThumbnailRecord> ofFile(ImageCodec& codec, std::string_view file, int maxWidth) {
    const auto image = codec.decode(asBytes(file));
    return image ? ofImage(codec, image->view(), maxWidth) : std::nullopt;
}

} // namespace tolvi::WindowThumbnail
