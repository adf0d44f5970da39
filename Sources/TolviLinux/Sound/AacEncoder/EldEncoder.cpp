#include "TolviLinux/Sound/AacEncoder/EldEncoder.h"

#include "TolviLinux/Sound/AacEncoder/EldTables.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <optional>

namespace tolvi {
namespace {

using EldTables::bandOffsets;
using Block = EldTransform::Block;
using Levels = std::array<int, EldTransform::size>;

constexpr int sampleRate = 48000;
constexpr int maxGain = 255;
constexpr int unitGain = 100;
constexpr double rounding = 0.4054;
constexpr int maxLevel = 8191;
constexpr int bandCount = bandOffsets.size() - 1;
constexpr unsigned pairCodebook = 11;
constexpr unsigned escapeLevel = 16;
constexpr int longRun = 31;

class BitWriter {
public:
    void put(unsigned value, int width) {
        bits_ = bits_ << width | value;
        for (count_ += width; count_ >= 8; count_ -= 8)
            bytes_.push_back(static_cast<std::uint8_t>(bits_ >> (count_ - 8)));
    }

    Bytes take() {
        put(0, (8 - count_) % 8);
        return std::move(bytes_);
    }

private:
    Bytes bytes_;
    std::uint64_t bits_ = 0;
    int count_ = 0;
};

/// `lines` are raised to the power 0.75 already, with their signs.
Levels quantise(const Block& lines, int gain) {
    const double factor = std::exp2(-0.75 * (gain - unitGain) / 4);
    Levels levels;
    std::ranges::transform(lines, levels.begin(), [factor](double line) {
        return static_cast<int>(std::copysign(std::min(std::abs(line) * factor + rounding, maxLevel + 1.0), line));
    });
    return levels;
}

bool isUsed(const Levels& levels, int band) {
    return std::any_of(levels.begin() + bandOffsets[band], levels.begin() + bandOffsets[band + 1], std::identity());
}

/// Runs of bands that are coded or left out, and for each coded one the scale factor "no change".
void putSections(BitWriter& out, const Levels& levels, int bands) {
    int coded = 0;
    for (int band = 0; band < bands;) {
        const bool used = isUsed(levels, band);
        int run = 0;
        for (; band < bands && isUsed(levels, band) == used; ++band) ++run;
        if (used) coded += run;
        out.put(used ? pairCodebook : 0, 4);
        for (; run >= longRun; run -= longRun) out.put(longRun, 5);
        out.put(run, 5);
    }
    out.put(0, coded);
}

void putPair(BitWriter& out, int first, int second) {
    const std::array<unsigned, 2> sizes{static_cast<unsigned>(std::abs(first)),
                                        static_cast<unsigned>(std::abs(second))};
    const unsigned entry = std::min(sizes[0], escapeLevel) * (escapeLevel + 1) + std::min(sizes[1], escapeLevel);
    out.put(EldTables::pairCodes[entry], EldTables::pairLengths[entry]);
    for (const int level : {first, second}) {
        if (level != 0) out.put(level < 0, 1);
    }
    for (const unsigned size : sizes) {
        if (size < escapeLevel) continue;
        // The width above four bits in unary, then the value without its leading one.
        const int width = static_cast<int>(std::bit_width(size)) - 1;
        out.put((1U << (width - 3)) - 2, width - 3);
        out.put(size - (1U << width), width);
    }
}

void putSpectrum(BitWriter& out, const Levels& levels, int bands) {
    for (int band = 0; band < bands; ++band) {
        if (!isUsed(levels, band)) continue;
        for (int i = bandOffsets[band]; i < bandOffsets[band + 1]; i += 2) putPair(out, levels[i], levels[i + 1]);
    }
}

/// Nothing when the gain is so fine that a level cannot be written.
std::optional<Bytes> packet(const std::vector<Block>& spectra, int gain) {
    std::vector<Levels> channels;
    int bands = 0;
    for (const Block& lines : spectra) {
        const Levels& levels = channels.emplace_back(quantise(lines, gain));
        if (std::ranges::any_of(levels, [](int level) { return std::abs(level) > maxLevel; })) return std::nullopt;
        for (int band = bands; band < bandCount; ++band) {
            if (isUsed(levels, band)) bands = band + 1;
        }
    }

    BitWriter out;
    const bool isStereo = channels.size() == 2;
    if (isStereo) {
        out.put(bands, 6);
        out.put(0, 2); // No mid/side coding.
    }
    for (const Levels& levels : channels) {
        out.put(gain, 8);
        if (!isStereo) out.put(bands, 6);
        putSections(out, levels, bands);
        out.put(0, 1); // No temporal noise shaping.
        putSpectrum(out, levels, bands);
    }
    return out.take();
}

} // namespace

EldEncoder::EldEncoder(const Format& format)
    : packetBytes_(format.bitrate / 8 / (sampleRate / EldTransform::size)), channels_(format.channels) {
    if (format.sampleRate != sampleRate || format.frameSamples != EldTransform::size) throw SoundCodecError(-EINVAL);
}

Bytes EldEncoder::cookie() const {
    return {0xF8, 0xE6, static_cast<std::uint8_t>(channels_.size() == 2 ? 0x50 : 0x30), 0x00};
}

std::vector<Bytes> EldEncoder::encode(std::span<const float> frame) {
    std::vector<Block> spectra;
    for (std::size_t channel = 0; channel < channels_.size(); ++channel) {
        Block samples;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const float sample = frame[i * channels_.size() + channel];
            samples[i] = std::isnan(sample) ? 0 : std::clamp(sample, -1.0F, 1.0F);
        }
        for (double& line : spectra.emplace_back(channels_[channel].next(samples))) {
            const double root = std::sqrt(std::abs(line));
            line = std::copysign(root * std::sqrt(root), line);
        }
    }

    Bytes best;
    for (int low = 0, high = maxGain; low <= high;) {
        const int gain = (low + high) / 2;
        if (auto tried = packet(spectra, gain); tried && tried->size() <= packetBytes_) {
            best = std::move(*tried);
            high = gain - 1;
        } else {
            low = gain + 1;
        }
    }
    if (best.empty()) throw SoundCodecError(-ENOSPC);
    return {std::move(best)};
}

} // namespace tolvi
