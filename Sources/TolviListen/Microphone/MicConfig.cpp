#include "TolviListen/Microphone/MicConfig.h"

#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Text.h"
#include "TolviListen/Microphone/MicSamples.h"
#include "TolviListen/Protocol/ListenAudio.h"

namespace tolvi {
namespace {

constexpr std::uint8_t channels = 1;

} // namespace

std::string_view MicCodecs::name(MicCodec codec) {
    return codec == MicCodec::pcm ? "pcm" : "mulaw";
}

std::optional<MicCodec> MicCodecs::named(std::string_view name) {
    const std::string lower = Text::lowercased(name);
    if (lower == "pcm") return MicCodec::pcm;
    if (lower == "mulaw" || lower == "ulaw" || lower == "pcmu") return MicCodec::mulaw;
    return std::nullopt;
}

std::optional<MicCodec> MicCodecs::withRawValue(std::uint8_t value) {
    return contains(all, MicCodec{value}) ? std::optional(MicCodec{value}) : std::nullopt;
}

std::int64_t MicCodecs::frameBytes(MicCodec codec, std::int64_t samples) {
    return codec == MicCodec::pcm ? 2 * samples : samples;
}

std::optional<MicConfig> MicConfig::parse(ByteView payload) {
    if (payload.size() != ListenProtocol::configFixedBytes) return std::nullopt;
    ByteReader reader(payload);
    const auto codec = MicCodecs::withRawValue(reader.get<std::uint8_t>());
    if (!codec || reader.get<std::uint8_t>() != channels) return std::nullopt;
    MicConfig config{*codec, reader.get<std::int32_t>()};
    if (!contains(MicProtocol::rates, config.sampleRate)) return std::nullopt;
    if (reader.get<std::uint16_t>() != config.frameSamples()) return std::nullopt;
    config.configId = reader.get<std::uint16_t>();
    reader.take(4); // The bit rate follows from the rest.
    if (reader.get<std::uint16_t>() != 0) return std::nullopt;
    return config;
}

Bytes MicConfig::payload() const {
    if (sampleRate < 0 || !std::in_range<std::uint16_t>(frameSamples()))
        throw ListenProtocolError::malformed("config fields");
    return ByteWriter(ListenProtocol::configFixedBytes)
        .put<std::uint8_t>(static_cast<std::uint8_t>(codec))
        .put<std::uint8_t>(channels)
        .put<std::int32_t>(sampleRate)
        .put<std::uint16_t>(static_cast<std::uint16_t>(frameSamples()))
        .put<std::uint16_t>(configId)
        .put<std::uint32_t>(static_cast<std::uint32_t>(bitrate()))
        .put<std::uint16_t>(0)
        .take();
}

ListenPacket MicConfig::audio(std::uint32_t seq, std::uint64_t captureUs, std::span<const std::int16_t> samples,
                              bool discontinuity, bool silent) const {
    ListenAudio record{seq, captureUs, configId, frameSamples(), discontinuity, silent};
    if (!silent) record.data = codec == MicCodec::pcm ? MicPCM::encode(samples) : MicMulaw::encode(samples);
    return record.packet();
}

} // namespace tolvi
