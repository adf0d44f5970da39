#include "TolviScreen/Stream/ScreenStreamArgs.h"

#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Text.h"

#include <array>
#include <set>

namespace tolvi {
namespace {

// Each in the order of its enumeration.
template <std::size_t Count>
using Vocabulary = std::array<std::string_view, Count>;
constexpr Vocabulary<3> sources{"display", "window", "synthetic"};
constexpr Vocabulary<3> codecs{"auto", "h264", "hevc"};
constexpr Vocabulary<3> carriers{"usb", "wifi", "local"};
constexpr Vocabulary<2> modes{"mirror", "extend"};
constexpr Vocabulary<3> inputModes{"inject", "log", "none"};
constexpr Vocabulary<2> flags{"0", "1"};

template <class T = std::int64_t>
std::optional<T> positive(std::string_view text, std::int64_t lowest, std::int64_t highest) {
    constexpr std::size_t maxDigits = 10;
    const auto value = text.size() <= maxDigits ? parseDigits<std::int64_t>(text) : std::nullopt;
    if (!value || *value < lowest || *value > highest) return std::nullopt;
    return static_cast<T>(*value);
}

std::optional<std::string> cleanText(std::string_view text) {
    constexpr std::size_t maxCharacters = 63;
    std::string cleaned = Text::withoutControls(text);
    if (cleaned.empty() || Text::characterCount(cleaned) > maxCharacters) return std::nullopt;
    return cleaned;
}

template <class Field, class Value>
bool store(Field& field, std::optional<Value> value) {
    if (value) field = std::move(*value);
    return value.has_value();
}

template <class Field>
bool choose(Field& field, std::span<const std::string_view> vocabulary, std::string_view word) {
    const auto found = std::ranges::find(vocabulary, word);
    if (found != vocabulary.end()) field = static_cast<Field>(found - vocabulary.begin());
    return found != vocabulary.end();
}

bool setOption(ScreenStreamArgs& args, std::string_view option, std::string_view value) {
    const auto id = [&] { return positive<std::uint32_t>(value, 1, UINT32_MAX); };
    const auto side = [&] { return positive(value, ScreenStreamArgs::minClientSide, ScreenStreamArgs::maxClientSide); };
    if (option == "--source") return choose(args.source, sources, value);
    if (option == "--display") return store(args.display, id());
    if (option == "--window") return store(args.window, id());
    if (option == "--codec") return choose(args.codec, codecs, value);
    if (option == "--width") return store(args.width, side());
    if (option == "--height") return store(args.height, side());
    if (option == "--max-long-side") return store(args.maxLongSide, positive(value, 256, 4096));
    if (option == "--fps") return store(args.fps, positive(value, 1, EncoderSettings::maxFps));
    if (option == "--bitrate") return store(args.bitrate, positive(value, EncoderSettings::minBitrate, 100'000'000));
    if (option == "--carrier") return choose(args.carrier, carriers, value);
    if (option == "--mode") return choose(args.mode, modes, value);
    if (option == "--cursor") return choose(args.cursor, flags, value);
    if (option == "--input") return choose(args.input, inputModes, value);
    if (option == "--serial") return store(args.serial, cleanText(value));
    if (option == "--name") return store(args.name, cleanText(value));
    if (option == "--crop") return store(args.crop, CropRect::parse(value));
    if (option == "--agent") return choose(args.agent, flags, value);
    if (option == "--size") return store(args.size, displaySizeNamed(value)) && args.size != DisplaySize::standard;
    return false;
}

bool isConsistent(const ScreenStreamArgs& args) {
    using Source = ScreenStreamArgs::Source;
    const bool extends = args.mode == ScreenStreamArgs::Mode::extend;
    if (args.size != DisplaySize::standard && !extends) return false;
    if ((args.source == Source::window) != args.window.has_value()) return false;
    if (args.crop && (extends || args.source == Source::window)) return false;
    return !(args.agent && extends && args.source != Source::display);
}

} // namespace

std::optional<CropRect> CropRect::parse(std::string_view text) {
    const auto pieces = Text::split(text, ',');
    if (pieces.size() != 4) return std::nullopt;
    CropRect crop;
    const bool isRead = store(crop.x, positive(pieces[0], 0, scale)) && store(crop.y, positive(pieces[1], 0, scale)) &&
                        store(crop.w, positive(pieces[2], minSide, scale - crop.x)) &&
                        store(crop.h, positive(pieces[3], minSide, scale - crop.y));
    return isRead ? std::optional(crop) : std::nullopt;
}

Rect CropRect::rect(const Rect& bounds) const {
    const auto share = [](double whole, std::int64_t amount) { return whole * static_cast<double>(amount) / scale; };
    return {bounds.x + share(bounds.width, x), bounds.y + share(bounds.height, y), share(bounds.width, w),
            share(bounds.height, h)};
}

PixelSize CropRect::pixels(PixelSize whole) const {
    const auto share = [](std::int64_t product) { return std::max<std::int64_t>((product / scale) & ~1, 2); };
    return {share(w * whole.width), share(h * whole.height)};
}

std::optional<ScreenStreamArgs> ScreenStreamArgs::parse(Arguments words) {
    if (words.size() % 2 != 0) return std::nullopt;
    ScreenStreamArgs args;
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < words.size(); i += 2) {
        if (!seen.insert(words[i]).second || !setOption(args, words[i], words[i + 1])) return std::nullopt;
    }
    return isConsistent(args) ? std::optional(args) : std::nullopt;
}

std::string_view ScreenStreamArgs::sourceName() const {
    return sources.at(static_cast<std::size_t>(source));
}

} // namespace tolvi
