#include "TolviCore/Windows/WindowArgs.h"

#include "TolviBase/Values/Numbers.h"
#include "TolviCore/Args.h"

namespace tolvi {
namespace {

constexpr std::size_t maxIdDigits = 10;
constexpr std::size_t maxWidthDigits = 4;
constexpr int minWidth = 32;
constexpr std::size_t cardBytes = 60 << 10;
constexpr std::size_t previewBytes = 300 << 10;

} // namespace

std::optional<WindowId> WindowArgs::windowId(std::optional<std::string_view> word) {
    if (!word || word->size() > maxIdDigits) return std::nullopt;
    const auto id = parseDigits<WindowId>(*word);
    return id == 0U ? std::nullopt : id;
}

std::optional<int> WindowArgs::maxWidth(std::optional<std::string_view> word) {
    if (!word || word->size() > maxWidthDigits) return std::nullopt;
    const auto width = parseDigits<int>(*word);
    return width >= minWidth && width <= previewMaxWidth ? width : std::nullopt;
}

std::size_t WindowArgs::maxBytes(int width) {
    return width <= cardMaxWidth ? cardBytes : previewBytes;
}

Size WindowArgs::thumbnailSize(double width, double height, int maxWidth) {
    if (!(width > 0 && height > 0)) return {};
    const double scale = std::min({maxWidth / width, 2.0 * maxWidth / height, 1.0});
    return {std::max(1, roundedCast<int>(width * scale)), std::max(1, roundedCast<int>(height * scale))};
}

std::optional<WindowRequest> WindowRequest::parse(Arguments words) {
    if (words.size() != 2) return std::nullopt;
    const auto pid = Args::pid(words[0]);
    const auto id = WindowArgs::windowId(words[1]);
    if (!pid || !id) return std::nullopt;
    return WindowRequest{*pid, *id};
}

std::optional<ThumbnailRequest> ThumbnailRequest::parse(Arguments words) {
    if (words.size() != 2) return std::nullopt;
    const auto id = WindowArgs::windowId(words[0]);
    const auto maxWidth = WindowArgs::maxWidth(words[1]);
    if (!id || !maxWidth) return std::nullopt;
    return ThumbnailRequest{*id, *maxWidth};
}

} // namespace tolvi
