#include "Harness/Benchmark.h"
#include "Harness/CallCounter.h"
#include "Support/CameraClip.h"
#include "Support/MicrophonePort.h"
#include "TolviBase/System/UnixSocket.h"
#include "TolviMicDriver/Driver.h"
#include "TolviMicDriver/Reader.h"

#include <thread>

#include <sys/resource.h>

namespace tolvi::bench {
namespace {

constexpr int frames = 150;
constexpr Seconds frameTime = 1.0s / 30;
constexpr std::size_t y4mFrameBytes = 6 + 1280 * 720 * 3 / 2;

/// The processor milliseconds of the children that `action` waits for.
double childrenTime(const std::function<void()>& action) {
    const auto total = [] {
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        return 1e3 * static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    };
    const double before = total();
    action();
    return total() - before;
}

/// Plays the virtual camera for one connection.
std::jthread countFrames(int listener, std::size_t& count) {
    return std::jthread([listener, &count] {
        if (!waitReadable(listener, Deadline(test::patience))) return;
        const FileDescriptor connection = UnixSocket::accept(listener);
        Bytes chunk(1 << 20);
        std::size_t bytes = 0;
        while (const std::size_t size = readSome(connection.get(), chunk)) bytes += size;
        count = bytes / y4mFrameBytes;
    });
}

void cameraSink() {
    test::Sandbox sandbox;
    const test::CameraClip clip(sandbox, "testsrc2=s=1280x720:r=30", frames, {"-b:v", "4M"});
    const Path socket = test::cameraSocket(sandbox);
    const FileDescriptor listener = UnixSocket::listen(socket);

    std::size_t shown = 0;
    const double ours = childrenTime([&] {
        const auto camera = countFrames(listener.get(), shown);
        test::Program sink = sandbox.startHelper({"camera-sink"});
        sink.readLine();
        const Seconds start = Clock::uptime();
        for (int i = 0; i < frames; ++i) {
            sink.write(clip.record(i));
            sleepFor(Deadline(start + (i + 1) * frameTime - Clock::uptime()).remaining());
        }
        sink.closeInput();
        sink.wait();
    });
    std::size_t peerShown = 0;
    const double peer = childrenTime([&] {
        const auto camera = countFrames(listener.get(), peerShown);
        sandbox.output({"ffmpeg", "-v", "error", "-re", "-framerate", "30", "-i", clip.file(), "-vf", "scale=1280:720",
                        "-f", "yuv4mpegpipe", "unix:" + socket.string()});
    });
    report({"camera-sink, 5 s of 720p30: processor", "ms", ours, "ffmpeg", peer});
    report({"camera-sink: pictures shown", "frames", static_cast<double>(shown), "ffmpeg",
            static_cast<double>(peerShown), 1, Figure::Goal::atLeast});
}

void microphonePull() {
    constexpr int cycles = 1000;
    tlmic_shared* shared = tlmic_shared_create();
    tlmic_reader reader{};
    const std::array<std::int16_t, 480> samples{};
    std::array<float, 480> out{};
    shared->last_audio_ns = 1;
    const Samples times = sample(20, [&] {
        for (int i = 0; i < cycles; ++i) {
            tlmic_ring_write(&shared->ring, samples.data(), 480);
            tlmic_reader_pull(&reader, shared, out.data(), 480, 1);
        }
    });
    tlmic_shared_destroy(shared);
    report({"microphone: 10 ms through the ring", "us", percentile(times, 0.5) * 1000 / cycles, "budget", 10});
}

/// The plug-in as the sound server drives it, while the host's datagrams arrive.
void microphoneIO() {
    using namespace AudioServer;
    constexpr ObjectId device = 2;
    constexpr ObjectId stream = 3;
    constexpr ClientId client = 1;
    constexpr Size frames = 512;
    // The plug-in keeps its port for the life of the process, and so does this.
    static const test::MicrophonePort port;
    const Driver driver = TolviMic_Create(nullptr, &plugInType);
    if (!driver || driver->initialize(driver, nullptr) != Status::ok) throw std::runtime_error("no plug-in");

    const test::MicrophoneSender sender;
    const std::jthread host([&sender](const std::stop_token& stop) {
        const std::vector<std::int16_t> sound(480, 9000);
        for (auto next = std::chrono::steady_clock::now(); !stop.stop_requested(); next += 10ms) {
            std::this_thread::sleep_until(next);
            sender.sendAudio(sound);
        }
    });
    const CallCount start = countCalls([&] { driver->startIO(driver, device, client); });
    std::array<float, frames> buffer{};
    CallCount io;
    int heard = 0;
    const auto cycle = std::chrono::microseconds(1'000'000 * frames / 48000);
    const Deadline end(20s);
    for (auto next = std::chrono::steady_clock::now(); heard < 300 && !end.hasPassed(); next += cycle) {
        std::this_thread::sleep_until(next);
        const CallCount one = countCalls([&] {
            driver->doIOOperation(driver, device, stream, client, readInput, frames, nullptr, buffer.data(), nullptr);
        });
        io.allocations += one.allocations;
        io.locks += one.locks;
        heard += buffer.back() != 0;
    }
    driver->stopIO(driver, device, client);
    // Starting takes the plug-in's lock, so a counter that did not see that would not see one taken in the IO call.
    if (start.locks == 0) throw std::runtime_error("the plug-in's lock is not seen");
    if (heard < 300) throw std::runtime_error("the plug-in heard nothing");
    report({"microphone: IO calls of 3 s", "allocations", static_cast<double>(io.allocations), "budget", 0});
    report({"microphone: IO calls of 3 s", "locks", static_cast<double>(io.locks), "budget", 0});
}

const Benchmark camera("camera", cameraSink);
const Benchmark microphone("microphone", [] {
    microphonePull();
    microphoneIO();
});

} // namespace
} // namespace tolvi::bench
