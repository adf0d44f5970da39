#include "TolviHelper/Screen/Sources/DisplayPictures.h"

#include "TolviBase/Values/Numbers.h"
#include "TolviCore/Screen/ScreenPrivacy.h"
#include "TolviHelper/Screen/StreamFailure.h"

#include <fmt/core.h>

namespace tolvi {

DisplayPictures::DisplayPictures(SerialQueue& queue, ScreenCapture& capture, Displays& displays, ScreenWindows& windows,
                                 DisplayId id, const ScreenStreamArgs& args, Emit emit)
    : CapturedPictures(queue, capture, args.cursor, 500ms), displays_(displays), windows_(windows), id_(id),
      crop_(args.crop), emit_(std::move(emit)) {
    const auto found = display();
    if (!found) throw StreamFailure{"no-display", fmt::format("display {} not found", id)};
    pixels_ = {roundedCast<std::int64_t>(found->frame.width * found->scale),
               roundedCast<std::int64_t>(found->frame.height * found->scale)};
    if (crop_) pixels_ = crop_->pixels(pixels_);
    setContent(contentOf(*found));
    setTarget(content());
}

std::optional<Display> DisplayPictures::display() const {
    const std::vector<Display> all = displays_.list();
    const auto found = std::ranges::find(all, id_, &Display::id);
    return found == all.end() ? std::nullopt : std::optional(*found);
}

void DisplayPictures::track() {
    const auto found = display();
    const Rect now = found ? contentOf(*found) : Rect{};
    if (now.isEmpty() || now == content()) return;
    setContent(now);
    setTarget(now);
    emit_(Json::object({{"t", "helper.content"}, {"content", contentJson()}}));
}

void DisplayPictures::taken(const CaptureStream::Update& update, std::uint64_t captureUs) {
    if (update.leftOut != gate_.excluded) gate_.applied(update.leftOut, captureUs);
}

bool DisplayPictures::mayStream(std::uint64_t captureUs) {
    const auto rows = windows_.rows();
    return rows && gate_.decide(ScreenPrivacy::capturablePrivateIDs(*rows), captureUs) == PrivacyGate::Decision::send;
}

} // namespace tolvi
