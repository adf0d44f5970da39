#include "TolviHelper/Camera/CameraSink.h"

#include "TolviBase/System/FileDescriptor.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviCamera/CameraSinkEvent.h"
#include "TolviCore/SessionLock.h"
#include "TolviHelper/Camera/CameraFeeder.h"
#include "TolviHelper/Exit.h"
#include "TolviHelper/ParentWatch.h"

#include <algorithm>
#include <thread>

namespace tolvi::CameraSink {
namespace {

using CameraSinkEvent::ExitReason;

constexpr Seconds deviceCheckInterval = 500ms;
constexpr std::size_t readBytes = 1 << 18;

struct NumberOption {
    std::string_view name;
    int Options::*field;
    int minimum;
    int maximum;
};

constexpr NumberOption numberOptions[] = {
    {"--width", &Options::width, 16, 3840}, {"--height", &Options::height, 16, 3840}, {"--fps", &Options::fps, 1, 60}};

/// A line goes out in one write, which a pipe keeps whole between threads.
void say(std::string_view line) {
    static_cast<void>(writeLine(standardOutput, line));
}

[[noreturn]] void leaveWith(std::string_view line, int status) {
    say(line);
    leave(status);
}

/// Until the input ends, or holds a record that cannot be read.
void readFeed(CameraFeeder& feeder) try {
    CameraFeedReader reader;
    Bytes chunk(readBytes);
    while (const std::size_t count = readSome(standardInput, chunk)) {
        reader.append(ByteView(chunk).first(count));
        feeder.push(reader.drain(), Clock::uptime());
    }
} catch (CameraFeedError) {
    return;
}

[[noreturn]] void serve(CameraFeeder& feeder, UserSession& session) {
    SerialQueue queue;
    // Only on the queue, so that the first reason is the only one.
    const auto finish = [&feeder](std::optional<ExitReason> reason = std::nullopt) {
        feeder.stop();
        if (reason) say(CameraSinkEvent::exit(*reason));
        endProcess(Status::done);
    };
    const Subscription lockWatch = session.watch([&](SessionEvent event) {
        if (event != SessionEvent::displaysSlept) queue.async([&] { finish(ExitReason::locked); });
    });
    // A lock between the first look and the start of the watch.
    if (SessionLock::isLocked(session.facts())) finish(ExitReason::locked);
    Timer deviceWatch(queue);
    deviceWatch.repeat(deviceCheckInterval, [&] {
        if (!feeder.isConnected()) finish(ExitReason::sinkExited);
    });
    const auto signals = SignalWatch::termination(queue, finish);
    const ParentWatch parentWatch(queue, finish);

    say(CameraSinkEvent::ready(TolviCameraDevice::width, TolviCameraDevice::height));
    std::thread([&] {
        readFeed(feeder);
        queue.async(finish);
    }).detach();
    queue.run();
    endProcess(Status::done);
}

} // namespace

std::optional<Options> parse(Arguments words) {
    Options options;
    for (auto word = words.begin(); word != words.end(); ++word) {
        if (*word == "--probe") {
            options.probe = true;
            continue;
        }
        const auto* option = std::ranges::find(numberOptions, *word, &NumberOption::name);
        if (option == std::end(numberOptions) || ++word == words.end()) return std::nullopt;
        const auto value = parseInteger<int>(*word);
        if (!value || *value < option->minimum || *value > option->maximum) return std::nullopt;
        options.*option->field = *value;
    }
    return options;
}

void run(const Options& options, VirtualCameras& cameras, VideoCodecs& codecs, UserSession& session) {
    using namespace TolviCameraDevice;
    if (options.probe) leaveWith(CameraSinkEvent::probe(cameras.has(deviceUID)), Status::done);
    if (SessionLock::isLocked(session.facts())) leaveWith(CameraSinkEvent::exit(ExitReason::locked), Status::done);
    auto stream = cameras.start(deviceUID, {width, height, fps});
    if (!stream) leaveWith(CameraSinkEvent::exit(ExitReason::sinkExited), Status::unavailable);
    // Fails, but loads the codec, which takes several frames' time: better before "ready" than under the first records.
    codecs.openDecoder(VideoCodec::h264, {});
    CameraFeeder feeder(codecs, std::move(stream), [] { say(CameraSinkEvent::keyframe); });
    serve(feeder, session);
}

} // namespace tolvi::CameraSink
