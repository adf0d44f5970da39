#include "Harness/Benchmark.h"
#include "Support/Desktop.h"
#include "Support/Scenery.h"
#include "TolviBase/System/ChildProcess.h"
#include "TolviBase/Values/Crypto.h"

namespace tolvi::bench {
namespace {

/// A session that prints 100 MB on its terminal and ends, with the output thrown away and the input kept open.
double sessionMilliseconds(const test::Sandbox& sandbox, Words words) {
    const Command command{.words = std::move(words),
                          .environment = sandbox.environment,
                          .input = Command::Stream::piped,
                          .output = Path("/dev/null")};
    return milliseconds([&] {
        ChildProcess session(command);
        if (!session.wait(Deadline(60s))) throw std::runtime_error(command.words[0] + " did not end");
    });
}

const Benchmark system("system", [] {
    test::Sandbox sandbox;
    const Path noise = sandbox.write("noise", asText(Crypto::randomBytes(1 << 20)));
    const std::string print = "stty raw; for i in $(seq 100); do cat " + noise.native() + "; done";
    const Path agent = sandbox.write("bin/claude", "#!/bin/sh\n" + print + "\n", 0755);
    const Words ours{
        test::Paths::program("TolviHelper"), "pty-spawn", "--cwd", "/", "--cols", "80", "--rows", "24", "--", agent};
    const Words peer{"script", "-q", "-e", "-c", agent.native(), "/dev/null"};
    Samples oursSamples;
    Samples peerSamples;
    for (int run = 0; run < 5; ++run) {
        oursSamples.push_back(sessionMilliseconds(sandbox, ours));
        peerSamples.push_back(sessionMilliseconds(sandbox, peer));
    }
    report({.what = "`pty-spawn`, 100 MB from the program to the host",
            .unit = "ms",
            .ours = percentile(oursSamples, 0.5),
            .peer = "`script -q -c`",
            .reference = percentile(peerSamples, 0.5),
            .ratio = 1.25});

    // A page of text over a few windows, at the size of most desktops.
    test::Desktop desktop(1920, 1080);
    const test::Scenery scenery(desktop, "text", 4);
    const auto [shot, peerShot] = medianRuns(desktop, {test::Paths::program("TolviHelper"), "capture", "screenshot"},
                                             {"scrot", "--overwrite", (desktop.path() / "peer.png").native()});
    report({.what = "`capture screenshot`, 1080p of text over 4 windows, whole process",
            .unit = "ms",
            .ours = shot,
            .peer = "`scrot`",
            .reference = peerShot,
            .ratio = 1});
    // The phone carries the file over Wi-Fi.
    const auto kilobytes = [](const Path& file) {
        return static_cast<double>(std::filesystem::file_size(file)) / 1000;
    };
    const Path ourFile = desktop.helperReply({"capture", "screenshot"})["path"].string().value_or("");
    report({.what = "`capture screenshot`, 1080p of text over 4 windows, file",
            .unit = "KB",
            .ours = kilobytes(ourFile),
            .peer = "`scrot`",
            .reference = kilobytes(desktop.path() / "peer.png"),
            .ratio = 1.25});
});

} // namespace
} // namespace tolvi::bench
