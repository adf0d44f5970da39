#include "TolviListen/Sound/ListenASC.h"

#include <array>

namespace tolvi::ListenASC {
namespace {

enum Tag : std::uint8_t { streamTag = 3, decoderTag, specificTag, syncLayerTag };

constexpr std::array<std::uint8_t, 3> streamFields{};
/// MPEG-4 audio, an audio stream, no buffer size and no bit rates.
constexpr std::array<std::uint8_t, 13> decoderFields{0x40, 0x15};
constexpr std::array<std::uint8_t, 1> syncLayerFields{2};

// A length is up to four bytes of seven bits each.
constexpr int lengthBytes = 4;
constexpr std::uint8_t moreBit = 0x80;

std::size_t readLength(ByteReader& reader) {
    std::size_t length = 0;
    for (int i = 0; i < lengthBytes; ++i) {
        const auto byte = reader.get<std::uint8_t>();
        length = length << 7 | (byte & ~moreBit);
        if (!(byte & moreBit)) break;
    }
    return length;
}

Bytes descriptor(Tag tag, ByteView body) {
    ByteWriter writer;
    writer.put<std::uint8_t>(tag);
    for (int i = lengthBytes; i-- > 0;) {
        writer.put<std::uint8_t>(static_cast<std::uint8_t>((body.size() >> 7 * i & ~moreBit) | (i > 0 ? moreBit : 0)));
    }
    return writer.append(body).take();
}

bool isDescriptor(ByteView bytes) {
    return !bytes.empty() && bytes.front() == streamTag;
}

} // namespace

Bytes extract(ByteView cookie) try {
    if (!isDescriptor(cookie)) return toBytes(cookie);
    for (ByteReader reader(cookie);;) {
        const auto tag = reader.get<std::uint8_t>();
        const std::size_t length = readLength(reader);
        if (tag == specificTag) return toBytes(reader.take(length));
        reader.take(tag == streamTag ? streamFields.size() : tag == decoderTag ? decoderFields.size() : length);
    }
} catch (const std::out_of_range&) {
    return toBytes(cookie);
}

Bytes esds(ByteView asc) {
    if (isDescriptor(asc)) return toBytes(asc);
    const Bytes decoder =
        descriptor(decoderTag, ByteWriter().append(decoderFields).append(descriptor(specificTag, asc)).take());
    const Bytes syncLayer = descriptor(syncLayerTag, syncLayerFields);
    return descriptor(streamTag, ByteWriter().append(streamFields).append(decoder).append(syncLayer).take());
}

} // namespace tolvi::ListenASC
