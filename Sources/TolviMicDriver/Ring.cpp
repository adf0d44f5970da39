#include "TolviMicDriver/Ring.h"

#include <algorithm>
#include <new>

tlmic_ring* tlmic_ring_create() {
    return new (std::nothrow) tlmic_ring{};
}

void tlmic_ring_destroy(tlmic_ring* ring) {
    delete ring;
}

std::uint32_t tlmic_ring_available(const tlmic_ring* ring) {
    const std::uint64_t consumed = ring->read_pos;
    return static_cast<std::uint32_t>(ring->write_pos - consumed);
}

std::uint32_t tlmic_ring_write(tlmic_ring* ring, const std::int16_t* samples, std::uint32_t count) {
    const std::uint32_t stored = std::min(count, TLMIC_RING_SAMPLES - tlmic_ring_available(ring));
    const auto slot = static_cast<std::uint32_t>(ring->write_pos % TLMIC_RING_SAMPLES);
    const std::uint32_t beforeWrap = std::min(stored, TLMIC_RING_SAMPLES - slot);
    std::copy_n(samples, beforeWrap, ring->samples.begin() + slot);
    std::copy_n(samples + beforeWrap, stored - beforeWrap, ring->samples.begin());
    ring->write_pos += stored;
    return stored;
}

std::uint32_t tlmic_ring_read(tlmic_ring* ring, float* out, std::uint32_t count) {
    const std::uint32_t taken = std::min(count, tlmic_ring_available(ring));
    const auto slot = static_cast<std::uint32_t>(ring->read_pos % TLMIC_RING_SAMPLES);
    const std::uint32_t beforeWrap = std::min(taken, TLMIC_RING_SAMPLES - slot);
    const auto toFloat = [](std::int16_t sample) { return static_cast<float>(sample) * 0x1p-15F; };
    const std::int16_t* slots = ring->samples.data();
    out = std::transform(slots + slot, slots + slot + beforeWrap, out, toFloat);
    std::transform(slots, slots + (taken - beforeWrap), out, toFloat);
    ring->read_pos += taken;
    return taken;
}

std::uint32_t tlmic_ring_skip(tlmic_ring* ring, std::uint32_t count) {
    const std::uint32_t skipped = std::min(count, tlmic_ring_available(ring));
    ring->read_pos += skipped;
    return skipped;
}
