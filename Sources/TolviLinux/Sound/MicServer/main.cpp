// No Linux sound server loads the microphone plug-in, so this program does, and presents its device to PulseAudio.
//
//   TolviMicServer run     serves until it is told to stop, and outlasts restarts of the sound server
//   TolviMicServer start   does so in the background, and ends once the microphone is listed; what the one in the
//                          background has to say goes to mic-server.log in the user's private folder
//   TolviMicServer stop    ends once the user's server has gone, if there is one

#include "TolviBase/System/ChildProcess.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/System/LineReader.h"
#include "TolviBase/System/ScopeExit.h"
#include "TolviBase/System/UnixSocket.h"
#include "TolviLinux/Sound/MicServer/IOCycle.h"
#include "TolviLinux/Sound/MicServer/PipeSource.h"

#include <atomic>

#include <fcntl.h>

namespace tolvi {
namespace {

constexpr std::string_view lockName = "mic-server.lock";
/// A connection to it is the request to stop.
constexpr std::string_view stopSocketName = "mic-server.stop";
constexpr std::string_view pipeName = "mic-server.pipe";
constexpr std::string_view logName = "mic-server.log";

constexpr std::string_view readyLine = "ready";
constexpr Seconds stopCheckInterval = 250ms;
constexpr Seconds retryInterval = 1s;
constexpr Seconds patience = 20s;

void serve(PlugInDevice& device, PipeSource& source, const std::atomic<bool>& mustStop) {
    std::optional<IOCycle> cycle;
    while (!mustStop && source.follow(stopCheckInterval)) {
        if (!source.isRecorded()) {
            cycle.reset();
        } else if (!cycle) {
            cycle.emplace(device, source.pipe());
        }
    }
}

/// Standard output gets one line: `readyLine`, or why the first attempt failed.
void run(const Path& folder) {
    const auto lock = FileLock::take(folder / lockName, retryInterval);
    if (!lock) throw std::runtime_error("the microphone is served already");
    const FileDescriptor stopSocket = UnixSocket::listen(folder / stopSocketName);
    if (!stopSocket) throw std::runtime_error("cannot listen in " + folder.string());
    PlugInDevice device(ThisProcess::executable().parent_path().parent_path());

    std::atomic<bool> mustStop = false;
    SerialQueue queue("io.tolvi.mic.stop");
    const auto signals = SignalWatch::termination(queue, [&] { mustStop = true; });
    const ReadWatch requests(queue, stopSocket.get(), [&] {
        if (UnixSocket::accept(stopSocket.get())) mustStop = true;
    });
    const ScopeExit endWatches([&] { queue.stop(); });

    bool hasReported = false;
    const auto report = [&](std::string_view line) {
        if (!std::exchange(hasReported, true)) static_cast<void>(writeLine(standardOutput, line));
    };
    do {
        try {
            PipeSource source(device.description(), folder / pipeName);
            report(readyLine);
            serve(device, source, mustStop);
        } catch (const std::runtime_error& error) {
            report(error.what());
        }
    } while (!pollUntil(retryInterval, stopCheckInterval, [&] { return mustStop.load(); }));
}

void stop(const Path& folder) {
    const bool hasGone = pollUntil(patience, 50ms, [&] {
        UnixSocket::connect(folder / stopSocketName);
        return FileLock::take(folder / lockName).has_value();
    });
    if (!hasGone) throw std::runtime_error("the running microphone does not stop");
}

void start(const Path& folder) {
    stop(folder);
    Pipe report = Pipe::open();
    const FileDescriptor log(
        open((folder / logName).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!log) throw std::runtime_error("cannot write " + (folder / logName).string());
    ChildProcess::launch({.words = {ThisProcess::executable(), "run"},
                          .folder = "/",
                          .output = report.writeEnd.get(),
                          .errors = log.get()});
    report.writeEnd.close();
    const auto line = LineReader(report.readEnd.get(), 4096).next(Deadline(patience));
    if (line == readyLine) return;
    stop(folder);
    throw std::runtime_error(line.value_or("the microphone did not start"));
}

} // namespace
} // namespace tolvi

int main(int argc, char** argv) try {
    using namespace tolvi;
    const std::string_view verb = argc == 2 ? argv[1] : "";
    const auto action = verb == "run" ? run : verb == "start" ? start : verb == "stop" ? stop : nullptr;
    if (!action) {
        logLine("usage: TolviMicServer run|start|stop");
        return 2;
    }
    ignoreBrokenPipes();
    const auto folder = ThisProcess::privateFolder();
    if (!folder) throw std::runtime_error("there is no private folder");
    action(*folder);
    // Threads are still running: the plug-in's, or the one that waits for the server.
    std::_Exit(0);
} catch (const std::exception& error) {
    tolvi::logLine(error.what());
    // A failure before the first report is the one line that `run` owes its standard output.
    if (argc == 2 && std::string_view(argv[1]) == "run")
        static_cast<void>(tolvi::writeLine(tolvi::standardOutput, error.what()));
    std::_Exit(1);
}
