#include "TolviMicDriver/Shared.h"

#include <algorithm>
#include <new>

namespace {

void reset(tlmic_shared& shared) {
    // In this order, so that a reader who sees the new count also sees the new position.
    shared.reset_pos = shared.ring.write_pos.load();
    ++shared.resets;
    shared.last_audio_ns = 0;
}

void store(tlmic_shared& shared, const tlmic_audio& audio, std::uint64_t nowNs) {
    std::array<std::int16_t, TLMIC_MAX_SAMPLES> samples;
    for (std::size_t i = 0; i < audio.count; ++i) {
        samples[i] = static_cast<std::int16_t>(audio.samples[2 * i] | audio.samples[2 * i + 1] << 8);
    }
    // The time first, so that a reader who sees the samples does not drop them as stale.
    shared.last_audio_ns = std::max<std::uint64_t>(nowNs, 1);
    tlmic_ring_write(&shared.ring, samples.data(), audio.count);
}

} // namespace

tlmic_shared* tlmic_shared_create() {
    return new (std::nothrow) tlmic_shared{};
}

void tlmic_shared_destroy(tlmic_shared* shared) {
    delete shared;
}

tlmic_ring* tlmic_shared_ring(tlmic_shared* shared) {
    return &shared->ring;
}

void tlmic_shared_set_reading(tlmic_shared* shared, std::uint8_t value) {
    shared->reading = value;
}

std::uint8_t tlmic_shared_reading(const tlmic_shared* shared) {
    return shared->reading;
}

std::uint32_t tlmic_shared_datagrams(const tlmic_shared* shared) {
    return shared->datagrams;
}

std::uint32_t tlmic_shared_underruns(const tlmic_shared* shared) {
    return shared->underruns;
}

std::size_t tlmic_shared_handle(tlmic_shared* shared, const std::uint8_t* data, std::size_t length, std::uint64_t nowNs,
                                std::uint8_t* reply, std::size_t replyCapacity) {
    tlmic_audio audio{};
    const tlmic_kind kind = tlmic_parse(data, length, &audio);
    if (kind == TLMIC_PROBE) {
        return tlmic_encode_reply(reply, replyCapacity, shared->reading, shared->underruns, shared->datagrams);
    }
    if (kind == TLMIC_REJECTED) return 0;
    ++shared->datagrams;
    if ((audio.flags & TLMIC_FLAG_RESET) != 0) {
        reset(*shared);
    } else {
        store(*shared, audio, nowNs);
    }
    return 0;
}
