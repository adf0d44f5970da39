#pragma once

#include "TolviBase/System/Subscription.h"
#include "TolviPlatform/Apps.h"

#include <span>
#include <stdexcept>

namespace tolvi {

/// What the desktop's programs play, whether or not the output is muted.
class SoundCapture {
public:
    static constexpr int sampleRate = 48000;
    static constexpr int channels = 2;

    struct Error : std::runtime_error {
        Error(const std::string& text, bool denied) : std::runtime_error(text), isDenied(denied) {}

        bool isDenied;
    };

    /// All three run on a thread of the capture.
    struct Listener {
        /// Whether to take the sound of a process; 0 stands for one that is not known.
        std::function<bool(Pid)> wants;
        /// Interleaved, with the time of the first on `Clock::continuousUs`. Silence comes while nothing plays.
        std::function<void(std::span<const float> samples, std::uint64_t captureUs)> onSound;
        /// The last call.
        std::function<void(const std::string& reason)> onStopped;
    };

    virtual ~SoundCapture() = default;
    /// Waits until the capture runs, or throws `Error`.
    [[nodiscard]] virtual Subscription start(Listener listener) = 0;
};

} // namespace tolvi
