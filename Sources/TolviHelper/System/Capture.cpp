#include "TolviHelper/System/Capture.h"

#include "TolviBase/Values/Numbers.h"
#include "TolviCore/Output.h"
#include "TolviCore/Screen/ScreenPrivacy.h"
#include "TolviCore/SessionLock.h"
#include "TolviCore/Windows/WindowRecord.h"
#include "TolviHelper/Exit.h"
#include "TolviHelper/InputLines.h"
#include "TolviHelper/ParentWatch.h"
#include "TolviHelper/System/SavedFile.h"
#include "TolviHelper/Windows/WindowThumbnail.h"
#include "TolviScreen/Video/Matroska.h"
#include "TolviScreen/Video/ScreenEncoder.h"

namespace tolvi::Capture {
namespace {

constexpr int recordingFps = 30;
constexpr std::int64_t recordingBitrate = 8'000'000;

Display primaryDisplay(const Ports& ports) {
    const std::vector<Display> displays = ports.displays.list();
    const auto facts = ports.session.facts();
    // Facts that cannot be read mean a display that cannot be, which is no lock.
    if (displays.empty() || !ports.capture.isPermitted() || !facts) leave(Status::failed, "capture: no screen");
    if (SessionLock::isLockedOrAway(facts)) leave(Status::failed, "capture: the screen is locked");
    return displays.front();
}

EncoderSettings recordingSettings(const Display& display) {
    const PixelSize pixels{roundedCast<std::int64_t>(display.frame.width * display.scale),
                           roundedCast<std::int64_t>(display.frame.height * display.scale)};
    return EncoderSettings::make(VideoCodec::h264, StreamGeometry::fit(pixels, {}, StreamGeometry::defaultMaxLongSide),
                                 recordingFps, EncoderSettings::Carrier::local, recordingBitrate);
}

class Recording {
public:
    Recording(const Ports& ports, const Display& display)
        : encoder_(ports.videos, recordingSettings(display), [](std::string_view line) { logLine(line); }),
          stream_(ports.capture.open({display.frame, static_cast<int>(encoder_.settings().size.width),
                                      static_cast<int>(encoder_.settings().size.height), true},
                                     ScreenPrivacy::isPrivate)),
          file_(ports.preferences.downloadsFolder(), "Recording", "mkv") {}

    /// A still screen gives frames too, so that the file lasts as long as the recording did. False when it cannot go
    /// on.
    bool addFrame() try {
        stream_->update();
        const std::uint64_t now = Clock::rawUs();
        const auto output = encoder_.encode(stream_->yuv(), now);
        const auto frame = output ? output->frame() : std::nullopt;
        if (!frame) return startUs_.has_value();
        if (!startUs_) {
            const auto head = output->config ? Matroska::head(*output->config) : std::nullopt;
            if (!head || !file_.append(*head)) return false;
            startUs_ = now;
        }
        return file_.append(Matroska::cluster(*frame, (now - *startUs_) / 1000));
    } catch (const CaptureError&) {
        return false;
    }

    std::string keep() { return file_.keep(); }

private:
    ScreenEncoder encoder_;
    std::unique_ptr<CaptureStream> stream_;
    SavedFile file_;
    std::optional<std::uint64_t> startUs_;
};

} // namespace

void displayThumbnail(const Ports& ports, DisplayId id, int maxWidth) {
    if (!ports.capture.isPermitted()) leave(Status::noScreenPermission, "display-thumbnail: no display");
    // Like a window's thumbnail, it is worth nothing once the phone has stopped waiting.
    SerialQueue watchdog("io.tolvi.thumbnail.watchdog");
    watchdog.asyncAfter(CaptureGate::deadline, [] { endProcess(Status::captureBusy); });
    const auto facts = ports.session.facts();
    if (!facts) leave(Status::noScreenPermission, "display-thumbnail: no display");
    if (SessionLock::isLockedOrAway(facts)) leave(Status::isProtected);
    const std::vector<Display> displays = ports.displays.list();
    const auto display = std::ranges::find(displays, id, &Display::id);
    if (display == displays.end()) leave(Status::notFound);

    auto lock = WindowThumbnail::takeCaptureLock();
    if (!lock) leave(Status::captureBusy);
    const auto image = ports.capture.still(display->frame, ScreenPrivacy::isPrivate);
    const auto record = image ? WindowThumbnail::ofImage(ports.images, image->view(), maxWidth) : std::nullopt;
    if (!record) leave(Status::failed, "display-thumbnail: the display gave no picture");
    watchdog.stop();
    lock.reset();
    Output::print(*record);
}

void screenshot(const Ports& ports) {
    const auto image = ports.capture.still(primaryDisplay(ports).frame, ScreenPrivacy::isPrivate);
    const auto png = image ? ports.images.png(image->view()) : std::nullopt;
    SavedFile file(ports.preferences.downloadsFolder(), "Screenshot", "png");
    if (!png || !file.append(*png)) leave(Status::failed, "capture: the screenshot failed");
    Output::print(Json::object({{"path", file.keep()}}));
}

void record(const Ports& ports) {
    SerialQueue queue;
    const Task stop = [&] { queue.stop(); };
    const auto signals = SignalWatch::termination(queue, stop);
    const ParentWatch parent(queue, stop);
    const Subscription lock = ports.session.watch([&](SessionEvent) { stop(); });

    Recording recording(ports, primaryDisplay(ports));
    if (!recording.addFrame()) leave(Status::failed, "capture: the recording failed");
    const std::string path = recording.keep();
    Output::print(Json::object({{"path", path}, {"recording", true}}));

    bool isWhole = true;
    Timer frames(queue);
    frames.repeat(1.0s / recordingFps, [&] {
        isWhole = recording.addFrame();
        if (!isWhole) stop();
    });
    readInputLines(
        queue, 0, [](const std::string&) {}, stop);
    queue.run();
    Output::print(Json::object({{"path", path}, {"recording", false}}));
    if (!isWhole) logLine("capture: the recording was cut short");
    endProcess(isWhole ? Status::done : Status::failed);
}

} // namespace tolvi::Capture
