#include "TolviMicDriver/Datagrams.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include <netinet/in.h>

namespace {

constexpr std::string_view audioMagic = "TLMC";
constexpr std::string_view probeMagic = "TLMP";
constexpr std::string_view replyMagic = "TLMR";
constexpr std::uint8_t version = 1;
constexpr std::uint8_t loopbackNetwork = 127;

bool hasHead(const std::uint8_t* data, std::string_view magic) {
    return std::equal(magic.begin(), magic.end(), data) && data[magic.size()] == version;
}

/// Zeroes the rest of a header of `size` bytes.
void putHead(std::uint8_t* buffer, std::string_view magic, std::size_t size) {
    std::fill_n(buffer, size, 0);
    *std::copy(magic.begin(), magic.end(), buffer) = version;
}

template <class T>
T get(const std::uint8_t* at) {
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) value = static_cast<T>(value << 8 | at[i]);
    return value;
}

template <class T>
void put(std::uint8_t* at, T value) {
    for (std::size_t i = sizeof(T); i-- > 0; value >>= 8) at[i] = static_cast<std::uint8_t>(value);
}

template <class Address>
Address copyOf(const sockaddr* address) {
    Address copy;
    std::memcpy(&copy, address, sizeof copy);
    return copy;
}

} // namespace

tlmic_kind tlmic_parse(const std::uint8_t* data, std::size_t length, tlmic_audio* out) {
    if (!data || length < TLMIC_PROBE_BYTES) return TLMIC_REJECTED;
    if (hasHead(data, probeMagic)) {
        return length == TLMIC_PROBE_BYTES && (data[5] | data[6] | data[7]) == 0 ? TLMIC_PROBE : TLMIC_REJECTED;
    }
    if (!hasHead(data, audioMagic) || length < TLMIC_AUDIO_HEADER_BYTES || get<std::uint16_t>(data + 10) != 0) {
        return TLMIC_REJECTED;
    }
    const auto count = get<std::uint16_t>(data + 8);
    if (count > TLMIC_MAX_SAMPLES || length != TLMIC_AUDIO_HEADER_BYTES + 2 * count) return TLMIC_REJECTED;
    if (out) *out = {data[5], get<std::uint16_t>(data + 6), count, data + TLMIC_AUDIO_HEADER_BYTES};
    return TLMIC_AUDIO;
}

bool tlmic_is_loopback(const sockaddr* address, socklen_t length) {
    if (!address || length < sizeof(sockaddr_in)) return false;
    if (address->sa_family == AF_INET) {
        return ntohl(copyOf<sockaddr_in>(address).sin_addr.s_addr) >> 24 == loopbackNetwork;
    }
    if (address->sa_family != AF_INET6 || length < sizeof(sockaddr_in6)) return false;
    const in6_addr host = copyOf<sockaddr_in6>(address).sin6_addr;
    return IN6_IS_ADDR_LOOPBACK(&host) || (IN6_IS_ADDR_V4MAPPED(&host) && host.s6_addr[12] == loopbackNetwork);
}

std::size_t tlmic_encode_reply(std::uint8_t* buffer, std::size_t capacity, std::uint8_t reading,
                               std::uint32_t underruns, std::uint32_t datagrams) {
    if (!buffer || capacity < TLMIC_REPLY_BYTES) return 0;
    putHead(buffer, replyMagic, TLMIC_REPLY_BYTES);
    buffer[5] = reading;
    put(buffer + 8, underruns);
    put(buffer + 12, datagrams);
    return TLMIC_REPLY_BYTES;
}

std::size_t tlmic_encode_audio(std::uint8_t* buffer, std::size_t capacity, std::uint16_t seq, std::uint8_t flags,
                               const std::int16_t* samples, std::size_t count) {
    const std::size_t length = TLMIC_AUDIO_HEADER_BYTES + 2 * count;
    if (count > TLMIC_MAX_SAMPLES || !buffer || capacity < length || (count > 0 && !samples)) return 0;
    putHead(buffer, audioMagic, TLMIC_AUDIO_HEADER_BYTES);
    buffer[5] = flags;
    put(buffer + 6, seq);
    put(buffer + 8, static_cast<std::uint16_t>(count));
    std::uint8_t* out = buffer + TLMIC_AUDIO_HEADER_BYTES;
    for (std::size_t i = 0; i < count; ++i) {
        *out++ = static_cast<std::uint8_t>(samples[i]);
        *out++ = static_cast<std::uint8_t>(samples[i] >> 8);
    }
    return length;
}

std::size_t tlmic_encode_probe(std::uint8_t* buffer, std::size_t capacity) {
    if (!buffer || capacity < TLMIC_PROBE_BYTES) return 0;
    putHead(buffer, probeMagic, TLMIC_PROBE_BYTES);
    return TLMIC_PROBE_BYTES;
}

bool tlmic_parse_reply(const std::uint8_t* data, std::size_t length, std::uint8_t* reading, std::uint32_t* underruns,
                       std::uint32_t* datagrams) {
    if (!data || length != TLMIC_REPLY_BYTES || !hasHead(data, replyMagic)) return false;
    if (reading) *reading = data[5] & 1;
    if (underruns) *underruns = get<std::uint32_t>(data + 8);
    if (datagrams) *datagrams = get<std::uint32_t>(data + 12);
    return true;
}
