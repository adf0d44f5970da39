#include "TolviHelper/Sound/ListenSenderSession.h"

#include "TolviBase/System/Environment.h"
#include "TolviBase/Values/Text.h"
#include "TolviHelper/Exit.h"
#include "TolviHelper/ParentWatch.h"
#include "TolviHelper/Sound/ListenInput.h"
#include "TolviListen/Sound/ListenTone.h"
#include "TolviPlatform/SoundCapture.h"
#include "TolviPlatform/UserSession.h"

#include <algorithm>

namespace tolvi {
namespace {

constexpr int channels = 2;
constexpr std::uint64_t frameUs = std::uint64_t{ListenProtocol::frameMs} * 1000;
constexpr std::uint32_t maxToneBurst = 20;
constexpr std::size_t maxErrorCharacters = 120;
constexpr std::string_view ownAppPrefix = "io.tolvi";
/// How long a stop waits for a host that does not read.
constexpr Seconds flushTimeout = 5s;

static_assert(SoundCapture::sampleRate == ListenProtocol::sampleRate);

void log(const std::string& message) {
    logLine("audio-stream: " + message);
}

std::optional<std::string_view> lockReason(SessionEvent event) {
    switch (event) {
    case SessionEvent::screenLocked: return "lock";
    case SessionEvent::willSleep: return "sleep";
    case SessionEvent::leftConsole: return "session";
    case SessionEvent::displaysSlept: break;
    }
    return std::nullopt;
}

/// Browsers and others play from a child process, so sound belongs to the nearest app among the player's ancestors.
std::optional<RunningApp> ownerOf(Apps& apps, Pid player) {
    const std::vector<RunningApp> running = apps.running();
    for (Pid pid = player; pid > 0; pid = apps.parentPid(pid)) {
        const auto app = std::ranges::find(running, pid, &RunningApp::pid);
        if (app != running.end()) return *app;
    }
    return std::nullopt;
}

/// Null when the one app that is asked for does not run.
std::function<bool(Pid)> playerFilter(Apps& apps, const std::optional<std::string>& bundleId) {
    if (!bundleId) {
        return [&apps](Pid player) {
            const auto owner = ownerOf(apps, player);
            return !owner || !owner->bundleId.value_or("").starts_with(ownAppPrefix);
        };
    }
    const std::vector<RunningApp> running = apps.running();
    const auto app = std::ranges::find(running, bundleId, &RunningApp::bundleId);
    if (app == running.end()) return nullptr;
    return [&apps, pid = app->pid](Pid player) {
        const auto owner = ownerOf(apps, player);
        return player == pid || (owner && owner->pid == pid);
    };
}

/// Puts back what streams that were killed left muted. A mute of the user's own stays, and so does a record that the
/// sound server could not be asked about.
void restoreLeftMutes(SoundOutputs& outputs) {
    const auto folder = ThisProcess::privateFolder();
    if (!folder) return;
    for (const auto& [facts, record] : ListenMuteRecord::orphans(*folder)) {
        const auto outcome = facts.was ? SoundOutputs::Outcome{} : outputs.setMuted(facts.device, false);
        if (outcome.kind != SoundOutputs::Outcome::Kind::failed) record.remove();
    }
}

} // namespace

ListenSenderSession::ListenSenderSession(ListenStreamOptions options, Platform& platform)
    : options_(std::move(options)), platform_(platform),
      writer_(standardOutput, [this] { queue_.async([this] { shutdown(std::nullopt, Status::done); }); }) {}

void ListenSenderSession::run() {
    ignoreBrokenPipes();
    const Task stop = [this] { shutdown("host", Status::done); };
    const SignalWatch signals = SignalWatch::termination(queue_, stop);
    const ParentWatch parent(queue_, stop);
    queue_.async([this] { start(); });
    for (;;) {
        try {
            queue_.run();
        } catch (const std::exception& error) {
            // Even this way out restores the output.
            fatal("unavailable", error.what());
        }
    }
}

void ListenSenderSession::start() {
    try {
        encoder_.emplace(platform_.soundCodecs(),
                         ListenConfig{.codec = options_.codec, .channels = channels, .bitrate = options_.bitrate});
    } catch (const std::runtime_error& error) {
        return fatal("unavailable", std::string("encoder: ") + error.what());
    }
    setupQueue_.async([this] { watchLockAndSleep(); });
    inputQueue_.async([this] { readStdin(); });
    if (options_.source == ListenStreamOptions::Source::synthetic) {
        ready("synthetic");
        startTone();
    } else {
        restoreLeftMutes(platform_.soundOutputs());
        mute_.emplace(
            platform_.soundOutputs(), [this](const ListenMuteState::Report& report) { writer_.control(report); },
            [this](const auto& remembered) { keep(remembered); });
        setupQueue_.async([this] { startCapture(); });
    }
}

void ListenSenderSession::watchLockAndSleep() {
    lockWatch_ = platform_.userSession().watch([this](SessionEvent event) {
        const auto why = lockReason(event);
        if (why) queue_.async([this, why] { writer_.control(Json::object({{"t", "helper.locked"}, {"why", why}})); });
    });
}

void ListenSenderSession::readStdin() {
    readListenPackets([this](const std::vector<ListenPacket>& packets) {
        for (const ListenPacket& packet : packets) queue_.sync([&] { handle(packet); });
    });
    queue_.async([this] { shutdown("host", Status::done); });
}

void ListenSenderSession::handle(const ListenPacket& packet) {
    if (isClosing_) return;
    if (packet.type() == ListenPacketType::bye) return shutdown("host", Status::done);
    if (packet.type() != ListenPacketType::control) return;
    const Json message = packet.object().value_or(nullptr);
    if (const auto on = message["on"].boolean(); on && message["t"] == "mute") setMuted(*on);
}

void ListenSenderSession::startTone() {
    ListenToneSchedule schedule(Clock::continuousUs() + 2 * frameUs, frameUs, maxToneBurst);
    toneTimer_.repeat(20ms, 5ms, [this, schedule]() mutable {
        // Like captured sound, a frame exists only once all of it has passed.
        const std::scoped_lock lock(soundMutex_);
        for (const auto& [seq, captureUs] : schedule.due(Clock::continuousUs() - frameUs)) {
            const SoundSamples tone =
                ListenTone::frame(seq, ListenProtocol::frameSamples, ListenProtocol::sampleRate, channels);
            emit({captureUs, tone});
        }
    });
}

void ListenSenderSession::startCapture() {
    const auto failWith = [this](std::string_view code, const std::string& message) {
        queue_.async([this, code, message] { fatal(code, message); });
    };
    // Sound is framed and written on the capture's thread: a hop through the main queue would cost every packet a
    // wake-up of one more thread.
    const auto onSound = [this](std::span<const float> samples, std::uint64_t captureUs) {
        const std::scoped_lock lock(soundMutex_);
        if (!isStreaming_) return;
        framer_.push(samples, SoundCapture::channels, captureUs, [this](const auto& frame) { emit(frame); });
    };
    const auto onStopped = [failWith](const std::string& reason) {
        failWith("unavailable", "capture stopped: " + reason);
    };

    const auto wants = playerFilter(platform_.apps(), options_.app);
    if (!wants) return failWith("no-app", options_.app.value_or("") + " is not running");
    try {
        capture_ = platform_.soundCapture().start({wants, onSound, onStopped});
        queue_.async([this] { ready(options_.app ? "app" : "system"); });
    } catch (const SoundCapture::Error& error) {
        failWith(error.isDenied ? "permission" : "unavailable", error.what());
    }
}

void ListenSenderSession::ready(std::string_view source) {
    if (isClosing_) return;
    if (options_.mute) setMuted(true);
    const std::scoped_lock lock(soundMutex_);
    const ListenConfig& config = encoder_.value().config();
    writer_.control(Json::object({{"t", "helper.ready"},
                                  {"codec", ListenCodecs::name(config.codec)},
                                  {"sampleRate", config.sampleRate},
                                  {"channels", config.channels},
                                  {"frameSamples", config.frameSamples},
                                  {"source", source},
                                  {"app", options_.app}}));
    writer_.send(config.packet());
    isStreaming_ = true;
}

void ListenSenderSession::emit(const ListenFramer::FrameView& frame) {
    const ListenConfig& config = encoder_.value().config();
    frames_.enqueue({frame.captureUs, frame.silent, ListenProtocol::frameSamples});
    try {
        for (Bytes& payload : encoder_.value().encode(frame.samples)) {
            const auto entry = frames_.dequeue(config.frameSamples);
            if (!entry) break;
            writer_.audio({.seq = seq_++,
                           .captureUs = entry->captureUs,
                           .configId = config.configId,
                           .samples = config.frameSamples,
                           // An AAC packet also carries the tail of earlier frames.
                           .silent = entry->silent && config.codec == ListenCodec::pcm,
                           .data = std::move(payload)});
        }
    } catch (const SoundCodecError& error) {
        frames_.dropNewest(config.frameSamples);
        log(std::string("encode failed: ") + error.what());
    }
}

void ListenSenderSession::setMuted(bool on) {
    if (mute_ && !mute_->set(on)) log("could not unmute the output");
}

/// Before the output is muted, so that it is put back even after a SIGKILL.
void ListenSenderSession::keep(const std::optional<ListenMuteState::Report>& remembered) {
    const auto folder = ThisProcess::privateFolder();
    if (!record_ && folder) record_ = ListenMuteRecord::open(*folder);
    if (!record_) return log("cannot keep a record of the mute");
    if (!remembered) return record_->remove();
    if (!record_->write({remembered->device, remembered->was, ThisProcess::id()}))
        log("cannot keep a record of the mute");
}

void ListenSenderSession::fatal(std::string_view code, const std::string& message) {
    log(message);
    writer_.control(
        Json::object({{"t", "helper.error"}, {"code", code}, {"message", Text::prefix(message, maxErrorCharacters)}}));
    const bool isDenied = code == "permission";
    shutdown(isDenied ? code : "unavailable", isDenied ? Status::noScreenPermission : Status::failed);
}

void ListenSenderSession::shutdown(std::optional<std::string_view> reason, int status) {
    if (std::exchange(isClosing_, true)) return;
    {
        const std::scoped_lock lock(soundMutex_);
        isStreaming_ = false;
    }
    toneTimer_.cancel();
    if (mute_ && !mute_->close()) log("could not unmute the output");
    if (reason) writer_.send(ListenPacket::bye(*reason));
    // The capture ends with the process's connection to the sound server.
    const Task exit = [status] { endProcess(status); };
    writer_.finish(exit);
    queue_.asyncAfter(flushTimeout, exit);
}

} // namespace tolvi
