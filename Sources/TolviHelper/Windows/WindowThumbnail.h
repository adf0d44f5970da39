#pragma once

#include "TolviBase/System/Files.h"
#include "TolviCore/Windows/Thumbnail.h"
#include "TolviCore/Windows/WindowArgs.h"
#include "TolviPlatform/ImageCodec.h"
#include "TolviPlatform/WindowCapture.h"

namespace tolvi::WindowThumbnail {

void run(Windows& windows, WindowCapture& capture, ImageCodec& codec, ThumbnailRequest request);

/// The lock that all thumbnail captures share, held while it lives. When its file cannot be opened the capture goes
/// ahead without: a lock of none.
using CaptureLock = std::optional<FileLock>;
/// Nothing when another process kept it for the whole wait.
std::optional<CaptureLock> takeCaptureLock();

/// Lowers the quality until the byte budget is met; nothing when it cannot be. Ends the verb on a blank picture.
/// `frameHeight` is the window's, or 0 for a picture without a title bar.
std::optional<ThumbnailRecord> jpeg(ImageCodec& codec, ImageView image, int maxWidth, double frameHeight);

/// The same for a picture that may well be of one colour.
std::optional<ThumbnailRecord> ofImage(ImageCodec& codec, ImageView image, int maxWidth);
/// Nothing for bytes that are no PNG or JPEG file.
std::optional<ThumbnailRecord> ofFile(ImageCodec& codec, std::string_view file, int maxWidth);

} // namespace tolvi::WindowThumbnail
