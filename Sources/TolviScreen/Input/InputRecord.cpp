#include "TolviScreen/Input/InputRecord.h"

#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Text.h"

#include <algorithm>
#include <cmath>

namespace tolvi {
namespace {

constexpr std::size_t recordBytes = ScreenProtocol::inputRecordBytes;
constexpr int maxTilt = 90;

bool isSurrogate(std::uint16_t unit, std::uint16_t first) {
    return unit >= first && unit <= first + 0x3FF;
}

} // namespace

InputPhase wirePhase(GesturePhase phase) {
    switch (phase) {
    case GesturePhase::began: return InputPhase::down;
    case GesturePhase::changed: return InputPhase::move;
    case GesturePhase::ended: return InputPhase::up;
    case GesturePhase::cancelled: return InputPhase::cancel;
    }
    return InputPhase::cancel;
}

GesturePhase gesturePhase(InputPhase phase) {
    switch (phase) {
    case InputPhase::down: return GesturePhase::began;
    case InputPhase::move: return GesturePhase::changed;
    case InputPhase::up: return GesturePhase::ended;
    case InputPhase::cancel: return GesturePhase::cancelled;
    }
    return GesturePhase::cancelled;
}

std::optional<InputRecord> InputRecord::decode(ByteView bytes, std::size_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < recordBytes) return std::nullopt;
    ByteReader reader(bytes.subspan(offset, recordBytes));
    InputRecord record;
    const auto kind = reader.get<std::uint8_t>();
    const auto phase = reader.get<std::uint8_t>();
    if (kind < 1 || kind > 8 || phase > 3) return std::nullopt;
    record.kind = static_cast<InputKind>(kind);
    record.phase = static_cast<InputPhase>(phase);
    record.buttons = reader.get<std::uint8_t>() & InputButtons::all;
    record.modifiers = reader.get<std::uint8_t>() & InputModifiers::all;
    record.u = reader.get<std::uint16_t>();
    record.v = reader.get<std::uint16_t>();
    record.pressure = reader.get<std::uint16_t>();
    record.tiltX = reader.get<std::int8_t>();
    record.tiltY = reader.get<std::int8_t>();
    if (std::abs(record.tiltX) > maxTilt || std::abs(record.tiltY) > maxTilt) return std::nullopt;
    record.a = reader.get<std::int16_t>();
    record.b = reader.get<std::int16_t>();
    record.timeMs = reader.get<std::uint32_t>();
    return record;
}

std::optional<std::vector<InputRecord>> InputRecord::records(ByteView payload) {
    if (payload.empty() || payload.size() % recordBytes != 0 ||
        payload.size() > recordBytes * ScreenProtocol::maxInputRecords) {
        return std::nullopt;
    }
    std::vector<InputRecord> records;
    for (std::size_t offset = 0; offset < payload.size(); offset += recordBytes) {
        auto record = decode(payload, offset);
        if (!record) return std::nullopt;
        records.push_back(*record);
    }
    return records;
}

std::optional<ScreenPacket> InputRecord::packet(const std::vector<InputRecord>& records) {
    if (records.empty() || records.size() > ScreenProtocol::maxInputRecords) return std::nullopt;
    ByteWriter writer(records.size() * recordBytes);
    for (const InputRecord& record : records) writer.append(record.encoded());
    return ScreenPacket::of(ScreenPacketType::input, writer.take());
}

Bytes InputRecord::encoded() const {
    ByteWriter writer(recordBytes);
    writer.put<std::uint8_t>(static_cast<std::uint8_t>(kind)).put<std::uint8_t>(static_cast<std::uint8_t>(phase));
    writer.put<std::uint8_t>(buttons).put<std::uint8_t>(modifiers);
    writer.put<std::uint16_t>(u).put<std::uint16_t>(v).put<std::uint16_t>(pressure);
    writer.put<std::int8_t>(tiltX).put<std::int8_t>(tiltY);
    writer.put<std::int16_t>(a).put<std::int16_t>(b).put<std::uint32_t>(timeMs);
    return writer.take();
}

std::uint16_t InputRecord::unit(double fraction) {
    if (!std::isfinite(fraction) || fraction < 0) return 0;
    return roundedCast<std::uint16_t>(std::min(fraction, 1.0) * 65535);
}

std::int8_t InputRecord::degrees(double angle) {
    if (!std::isfinite(angle)) return 0;
    return static_cast<std::int8_t>(std::clamp(roundedCast<int>(angle), -maxTilt, maxTilt));
}

std::vector<InputRecord> InputRecord::text(std::string_view text, std::uint32_t timeMs) {
    std::vector<InputRecord> records;
    for (const char16_t unit : Text::toUtf16(text)) {
        if (!isTypable(unit)) continue;
        records.push_back({.kind = InputKind::text,
                           .phase = InputPhase::down,
                           .a = static_cast<std::int16_t>(unit),
                           .timeMs = timeMs});
    }
    return records;
}

InputRecord InputRecord::phasedScroll(GesturePhase phase, bool momentum, std::int16_t dx, std::int16_t dy,
                                      std::uint16_t u, std::uint16_t v, std::uint8_t modifiers, std::uint32_t timeMs) {
    const bool moves = !ends(phase);
    return {.kind = InputKind::scroll,
            .phase = wirePhase(phase),
            .modifiers = modifiers,
            .u = u,
            .v = v,
            .pressure = static_cast<std::uint16_t>(scrollPhased | (momentum ? scrollMomentum : 0)),
            .a = moves ? dx : std::int16_t{0},
            .b = moves ? dy : std::int16_t{0},
            .timeMs = timeMs};
}

InputRecord InputRecord::gesture(GesturePhase phase, double ratio, double degrees, std::uint16_t u, std::uint16_t v,
                                 std::uint8_t modifiers, std::uint32_t timeMs) {
    InputRecord record{.kind = InputKind::gesture,
                       .phase = wirePhase(phase),
                       .modifiers = modifiers,
                       .u = u,
                       .v = v,
                       .timeMs = timeMs};
    if (phase == GesturePhase::changed) {
        const auto scaled = [](double value, double factor, int lowest, int highest) {
            return static_cast<std::int16_t>(
                std::isfinite(value) ? std::clamp(roundedCast<int>(value * factor), lowest, highest) : 0);
        };
        record.a = scaled(ratio - 1, 10000, -5000, maxMagnification);
        record.b = scaled(degrees, 100, -maxRotation, maxRotation);
    }
    return record;
}

bool InputRecord::isGestureEnd() const {
    const bool ending = phase == InputPhase::up || phase == InputPhase::cancel;
    return (kind == InputKind::gesture || isPhasedScroll()) && ending && a == 0 && b == 0;
}

bool isTypable(std::uint16_t unit) {
    return unit >= 32 && (unit < 127 || unit > 159);
}

std::string TextJoiner::push(std::uint16_t unit) {
    if (isSurrogate(unit, 0xDC00)) {
        const auto high = std::exchange(high_, std::nullopt);
        return high ? Text::fromUtf16(std::u16string{char16_t(*high), char16_t(unit)}) : std::string();
    }
    if (isSurrogate(unit, 0xD800)) {
        high_ = unit;
        return {};
    }
    high_.reset();
    return isTypable(unit) ? Text::fromUtf16(std::u16string(1, char16_t(unit))) : std::string();
}

InputGestures InputGestures::fromJson(const Json& value) {
    if (!value.fields()) return {};
    const auto flag = [&](std::string_view key) { return value[key].boolean().value_or(false); };
    return {flag("magnify"), flag("rotate"), flag("phases"), flag("middle")};
}

Json InputGestures::json() const {
    return Json::object({{"magnify", magnify}, {"rotate", rotate}, {"phases", phases}, {"middle", middle}});
}

} // namespace tolvi
