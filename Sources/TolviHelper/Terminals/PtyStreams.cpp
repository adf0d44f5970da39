#include "TolviHelper/Terminals/PtyStreams.h"

#include "TolviBase/System/FileDescriptor.h"

#include <array>

namespace tolvi::PtyStreams {

void readFrames(int descriptor, const std::function<bool(const PtyFrame&)>& take) {
    PtyFrameReader reader;
    while (!reader.isBroken()) {
        const auto piece = readData(descriptor);
        if (!piece) return;
        reader.feed(piece->payload);
        while (const auto frame = reader.next()) {
            if (!take(*frame)) return;
        }
    }
}

std::optional<PtyFrame> readData(int descriptor) {
    std::array<std::uint8_t, 65536> buffer;
    const std::size_t count = readSome(descriptor, buffer);
    if (count == 0) return std::nullopt;
    return PtyFrame{PtyFrame::Kind::data, toBytes(std::span(buffer).first(count))};
}

} // namespace tolvi::PtyStreams
