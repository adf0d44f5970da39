#include "TolviMicDriver/Reader.h"

#include <algorithm>

namespace {

constexpr std::uint32_t marginSamples = 480;      // 10 ms
constexpr std::uint32_t latencyCapSamples = 2880; // 60 ms
constexpr std::uint64_t staleAfterNs = 200'000'000;

/// Drops what was queued before a reset, and keeps what came after it.
void followResets(tlmic_reader& reader, tlmic_shared& shared) {
    const std::uint32_t resets = shared.resets;
    if (resets == reader.seen_resets) return;
    reader = {.primed = false, .seen_resets = resets};
    const std::uint64_t resetAt = shared.reset_pos;
    const std::uint64_t readAt = shared.ring.read_pos;
    if (resetAt > readAt) tlmic_ring_skip(&shared.ring, static_cast<std::uint32_t>(resetAt - readAt));
}

bool isStale(std::uint64_t lastAudioNs, std::uint64_t nowNs) {
    return lastAudioNs == 0 || (nowNs > lastAudioNs && nowNs - lastAudioNs > staleAfterNs);
}

} // namespace

void tlmic_reader_reset(tlmic_reader* reader, tlmic_shared* shared) {
    *reader = {.primed = false, .seen_resets = shared->resets};
    tlmic_ring_skip(&shared->ring, TLMIC_RING_SAMPLES);
}

tlmic_pull tlmic_reader_pull(tlmic_reader* reader, tlmic_shared* shared, float* out, std::uint32_t frames,
                             std::uint64_t nowNs) {
    const auto silenceFrom = [&](std::uint32_t start, tlmic_pull outcome) {
        std::fill(out + start, out + frames, 0.0F);
        reader->primed = false;
        return outcome;
    };
    tlmic_ring* ring = &shared->ring;

    followResets(*reader, *shared);
    const std::uint32_t queued = tlmic_ring_available(ring);
    if (isStale(shared->last_audio_ns, nowNs)) {
        tlmic_ring_skip(ring, queued);
        return silenceFrom(0, TLMIC_PULL_IDLE);
    }

    const std::uint32_t target = std::min(frames, TLMIC_RING_SAMPLES - marginSamples) + marginSamples;
    if (!reader->primed && queued < target) return silenceFrom(0, TLMIC_PULL_PRIMING);
    reader->primed = true;
    if (queued > std::max(target, latencyCapSamples)) tlmic_ring_skip(ring, queued - target);

    const std::uint32_t taken = tlmic_ring_read(ring, out, frames);
    if (taken == frames) return TLMIC_PULL_FULL;
    ++shared->underruns;
    return silenceFrom(taken, TLMIC_PULL_SHORT);
}
