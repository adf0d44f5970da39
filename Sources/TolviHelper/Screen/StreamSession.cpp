#include "TolviHelper/Screen/StreamSession.h"

#include "TolviBase/System/FileDescriptor.h"
#include "TolviCore/SessionLock.h"
#include "TolviHelper/Exit.h"
#include "TolviHelper/Screen/Sources/DisplayPictures.h"
#include "TolviHelper/Screen/Sources/SyntheticPictures.h"
#include "TolviHelper/Screen/Sources/WindowPictures.h"
#include "TolviPlatform/Keyboard.h"

#include <csignal>
#include <thread>

namespace tolvi {
namespace {

using Source = ScreenStreamArgs::Source;

/// For the input that came before the stop, and the capture after it, together.
constexpr Seconds captureStopWait = 1.5s;
/// For the input alone.
constexpr Seconds inputStopWait = 1s;
/// For the packets still on their way to a host that has stopped reading.
constexpr Seconds lastWords = 500ms;

/// The host sees the status of a process that never caught the signal.
void dieOf(int signal) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

StreamSession::StreamSession(ScreenStreamArgs args, Platform& platform)
    : args_(std::move(args)), platform_(platform), writer_(standardOutput, [this] { stop({}); }),
      windows_(platform.windows()) {}

void StreamSession::run() {
    const SignalWatch signals(main_, {SIGTERM, SIGINT, SIGHUP}, [this](int signal) {
        undo();
        dieOf(signal);
    });
    guarded([this] { start(); });
    main_.run();
    endProcess(Status::done);
}

void StreamSession::start() {
    // At once, so that an agent's watch of the local user does not take it for theirs. A display that stays dark can
    // still be streamed.
    static_cast<void>(platform_.userSession().declareUserActivity());
    // A stream that was killed in extend mode left its display behind, which even a mirror stream takes away.
    platform_.virtualDisplays().reclaim();
    if (args_.agent && SessionLock::isLocked(platform_.userSession().facts())) return stopLocked();
    if (args_.source != Source::synthetic && !platform_.screenCapture().isPermitted()) {
        throw StreamFailure{"permission", "Screen Recording is off for Tolvi", Status::noScreenPermission};
    }
    // Serving already: a thread started just before the encoder is made begins only once it is made.
    captureThread_ = std::async(std::launch::async, [this] { guarded([this] { captureQueue_.run(); }); });
    // The window list vouches for each picture, and is read meanwhile.
    if (args_.source != Source::synthetic) windows_.prepare();
    const auto modeNote = extendDesktop();
    findSource();
    const EncoderSettings settings = encoderSettings();
    // The capture opens while the rest is made, its beat starts after the announcement.
    captureQueue_.async([this, size = settings.size] { openSource(size); });
    if (!args_.agent) road_.emplace(captureQueue_, *source_, writer_, platform_.videoCodecs(), settings);
    startInput();
    if (args_.agent) startAgent();
    if (args_.input == ScreenStreamArgs::InputMode::inject && !input_->isAvailable()) {
        logLine("screen: Accessibility is off: input from the device is ignored");
    }
    writer_.control(readyMessage(settings, modeNote));

    captureQueue_.async([this, fps = settings.fps] { startCapture(fps); });
    std::thread([this] { readHost(); }).detach();
    systemWatch_.emplace(platform_.userSession(), platform_.focus(), writer_, [this] { stopLocked(); });
}

/// Gives the reason when the stream must mirror although it was asked to extend.
std::optional<std::string_view> StreamSession::extendDesktop() {
    if (args_.mode != ScreenStreamArgs::Mode::extend) return std::nullopt;
    VirtualDisplays& displays = platform_.virtualDisplays();
    if (args_.source != Source::display || !displays.isAvailable()) return "extend-unavailable";
    extension_ = ExtendedDisplay::create(displays, args_);
    if (!extension_) return "extend-failed";
    return std::nullopt;
}

void StreamSession::findSource() {
    Displays& displays = platform_.displays();
    ScreenCapture& capture = platform_.screenCapture();
    const std::vector<Display> all = displays.list();
    const Display mainDisplay = all.empty() ? Display{} : all.front();
    displayId_ = extension_ ? extension_->id() : args_.display.value_or(mainDisplay.id);
    switch (args_.source) {
    case Source::display:
        source_ = std::make_unique<DisplayPictures>(captureQueue_, capture, displays, windows_, displayId_, args_,
                                                    [this](const Json& message) { writer_.control(message); });
        break;
    case Source::window:
        source_ = std::make_unique<WindowPictures>(captureQueue_, capture, displays, windows_, args_.window.value(),
                                                   args_.cursor);
        break;
    case Source::synthetic:
        displayId_ = mainDisplay.id;
        source_ =
            std::make_unique<SyntheticPictures>(captureQueue_, mainDisplay.frame, args_.crop.value_or(CropRect{}));
        break;
    }
    sourcePixels_ = source_->pixels();
}

EncoderSettings StreamSession::encoderSettings() const {
    using Choice = ScreenStreamArgs::CodecChoice;
    const bool isHevc = args_.codec == Choice::automatic ? platform_.videoCodecs().hasHardwareEncoder(VideoCodec::hevc)
                                                         : args_.codec == Choice::hevc;
    const PixelSize size = StreamGeometry::fit(sourcePixels_, {args_.width, args_.height}, args_.maxLongSide);
    return EncoderSettings::make(isHevc ? VideoCodec::hevc : VideoCodec::h264, size, args_.fps, args_.carrier,
                                 args_.bitrate);
}

void StreamSession::startInput() {
    using InputMode = ScreenStreamArgs::InputMode;
    const auto mode = args_.input == InputMode::inject ? ScreenInput::Mode::inject
                      : args_.input == InputMode::log  ? ScreenInput::Mode::log
                                                       : ScreenInput::Mode::none;
    input_.emplace(
        mode, args_.agent, ScreenInput::Ports{platform_.keyboard(), platform_.pointer(), platform_.focus(), windows_},
        [this] { return source_->content(); }, [this](const Json& message) { writer_.control(message); });
}

void StreamSession::startAgent() {
    agent_.emplace(AgentScreen::Ports{platform_.imageCodec(), platform_.apps(), platform_.displays(), windows_});
    localWatch_.emplace(platform_.userSession(), &ScreenInput::lastPost, [this] {
        writer_.control(Json::object({{"t", "helper.local"}}));
    });
}

/// On the capture queue, while the encoder is made. A failure is told by `startCapture`, after the announcement, as it
/// was when the capture opened last; and when the encoder fails too, only the encoder's is told.
void StreamSession::openSource(PixelSize size) {
    try {
        source_->open(size);
    } catch (...) {
        openFailure_ = std::current_exception();
    }
}

void StreamSession::startCapture(std::int64_t fps) {
    if (openFailure_) std::rethrow_exception(openFailure_);
    if (road_) return road_->start();
    // An agent gets no video: the capture runs as it would for one, so that it follows the display and leaves out the
    // private windows, and each of its frames waits for a snapshot.
    source_->start(fps, [this](const PictureSource::Picture&) { agent_->keep(source_->image()); });
}

Json StreamSession::readyMessage(const EncoderSettings& settings, std::optional<std::string_view> modeNote) const {
    const bool isTrusted = input_->isAvailable();
    const Json gestures = input_->gestures(isTrusted).json();
    Json ready = Json::object({{"t", "helper.ready"},
                               {"codec", codecName(settings.codec)},
                               {"width", settings.size.width},
                               {"height", settings.size.height},
                               {"fps", settings.fps},
                               {"bitrate", settings.bitrate},
                               {"hardware", road_ && road_->isHardware()},
                               {"mode", extension_ ? "extend" : "mirror"},
                               {"modeNote", modeNote},
                               {"virtual", extension_.has_value()},
                               {"source", args_.sourceName()},
                               {"displayId", displayId_},
                               {"content", source_->contentJson()},
                               {"damage", true},
                               {"input", isTrusted},
                               {"text", isTrusted},
                               {"needs", isTrusted ? "" : "accessibility"},
                               {"gestures", gestures}});
    if (args_.agent) {
        ready.set("snapshot", true).set("hit", true).set("privacy", true).set("local", localWatch_->isAvailable());
    }
    return ready;
}

void StreamSession::guarded(const Task& work) {
    try {
        work();
    } catch (const StreamFailure& failure) {
        fail(failure);
    } catch (const std::exception& error) {
        fail({"capture", std::string("capture stopped: ") + error.what()});
    }
}

void StreamSession::stop(Ending ending) {
    if (isStopping_.exchange(true)) return;
    captureQueue_.stop();
    main_.async([this, ending = std::move(ending)] {
        undo();
        // The main queue goes on meanwhile: a signal must still end a process whose host has stopped reading, and so
        // must the end of its input.
        const auto leave = [ending, isLeaving = std::make_shared<std::atomic<bool>>(false)] {
            if (isLeaving->exchange(true)) return;
            if (!ending.logLine.empty()) logLine(ending.logLine);
            endProcess(ending.status);
        };
        writer_.finish(ending.lastMessage, leave);
        main_.asyncAfter(lastWords, leave);
    });
}

void StreamSession::stopLocked() {
    stop({.lastMessage = Json::object({{"t", "helper.locked"}})});
}

void StreamSession::fail(const StreamFailure& failure) {
    stop({failure.status, failure.toJson(), "screen: " + failure.code + ": " + failure.message});
}

void StreamSession::undo() {
    // A signal during a stop finds it done.
    if (isUndone_.exchange(true)) return;
    isStopping_ = true;
    const Deadline deadline(captureStopWait);
    // Before capture stops, so that nothing the phone held outlives the stream.
    if (input_) input_->releaseAll(Deadline(inputStopWait));
    captureQueue_.stop();
    if (captureThread_.valid()) captureThread_.wait_for(deadline.remaining());
    if (extension_) extension_->remove();
}

} // namespace tolvi
